#pragma once

#include "api/AuthProvider.h"
#include "base/CancelToken.h"
#include "base/Published.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace kerplin {

class APIClient;
class AppState;
class BrowserLauncher;
class DefaultsStore;
class DeviceName;
class SecureRandom;
class TokenStore;

// Whether the user is signed in, and the sign-in itself: the provider's page opens in the
// browser with a fresh PKCE challenge, the service sends the browser back to
// kerplin://auth/callback with a code, and the code is traded, with the attempt's verifier,
// for the service's tokens, which the API client keeps.
//
// At most one attempt exists at a time. The browser can't tell us that the user closed it:
// an attempt ends with its callback or with cancelSignIn(). Main thread only.
class AuthSession final : public QObject
{
    Q_OBJECT
public:
    // What a session works with; the shared session takes the process's own.
    struct Services
    {
        APIClient& client;
        TokenStore& tokenStore;
        AppState& state;
        DefaultsStore& defaults;
        BrowserLauncher& browser;
        SecureRandom& random;
        DeviceName& deviceName;
    };

    static const QString cannotOpenMessage;
    static const QString failedMessage;

    // Starts signed in when tokens are stored, or, without tokens, when the sample-friends
    // switch is on.
    explicit AuthSession(Services services, QObject* parent = nullptr);
    ~AuthSession() override;

    // The process's session, made on first use.
    static AuthSession& shared();

    // The one sign-in flag every service that needs the user follows. Turns true only at the
    // end of a successful exchange.
    Published<bool> isSignedIn;
    // The provider of the attempt in progress.
    Published<std::optional<AuthProvider>> pendingProvider;
    // The sign-in page's status or error line.
    Published<std::optional<QString>> message;

    // Abandons any attempt in progress and starts a new one with `provider`.
    void signIn(AuthProvider provider);
    // Abandons the attempt in progress, also a running exchange, whose answer then changes
    // nothing; the message stays.
    void cancelSignIn();
    // True when `url` is a sign-in callback, whether it was used or ignored (no attempt waits
    // for it); false for any other address, which the caller may route elsewhere.
    bool handleCallback(const QUrl& url);

    // Sign-out, the user's and when the API client gives the tokens up, belongs here: it
    // cancels any attempt and sets isSignedIn false.

Q_SIGNALS:
    // Raised once by every assignment of a published field, before the field holds it.
    void changed();

private:
    // Ends the attempt without cancelling anything and shows `text`.
    void finish(std::optional<QString> text);
    QCoro::Task<> exchange(QString code, QString verifier, CancelToken cancel);

    Services m_services;
    // The verifier of the attempt waiting for its callback.
    std::optional<QString> m_verifier;
    // Cancels the exchange in progress.
    std::optional<CancelToken> m_exchange;
};

} // namespace kerplin
