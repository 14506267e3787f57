#pragma once

#include "base/CancelToken.h"
#include "base/Published.h"
#include "base/WaitGroup.h"
#include "model/AuthProvider.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace kerplin {

class APIClient;
class ActivitySync;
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
// an attempt ends with its callback or with cancelSignIn().
//
// Signing out, by the user or because the API client gave the tokens up, turns isSignedIn off
// at once, so every service following it stops and empties its state; the activity still
// queued goes up first with the tokens still held when the user signs out, and waits for the
// same account's next sign-in when the service refused the tokens. Main thread only.
class AuthSession final : public QObject
{
    Q_OBJECT
public:
    // What a session works with; the application gives its own (see AppServices).
    struct Services
    {
        APIClient& client;
        TokenStore& tokenStore;
        AppState& state;
        DefaultsStore& defaults;
        BrowserLauncher& browser;
        SecureRandom& random;
        DeviceName& deviceName;
        ActivitySync& activity;
        // The one sign-in flag, which the session sets; the activity sync follows it too.
        Published<bool>& isSignedIn;
    };

    static const QString cannotOpenMessage;
    static const QString failedMessage;
    static const QString expiredMessage;
    // How long the user's sign-out lets queued activity go up.
    static constexpr std::chrono::seconds signOutFlushTimeout {3};

    // Starts signed in (sets the flag so) when tokens are stored, or, without tokens, when the
    // sample-friends switch is on.
    explicit AuthSession(Services services, QObject* parent = nullptr);
    ~AuthSession() override;

    // The one sign-in flag every service that needs the user follows (the one handed in). Turns
    // true only at the end of a successful exchange.
    Published<bool>& isSignedIn;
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

    // The user's sign-out: abandons any attempt, clears the message and turns isSignedIn off;
    // then uploads the queued activity (at most signOutFlushTimeout, even with the flag off),
    // empties the queue and the loaded days, and logs out, which drops the tokens and tells the
    // service. A sign-in may start at once; it stores its tokens only once the tokens of every
    // sign-out before it are gone.
    void signOut();

Q_SIGNALS:
    // Raised once by every assignment of a published field, before the field holds it.
    void changed();

private:
    // Ends the attempt without cancelling anything and shows `text`.
    void finish(std::optional<QString> text);
    QCoro::Task<> exchange(QString code, QString verifier, CancelToken cancel);
    QCoro::Task<> finishSignOut();
    // The API client gave the tokens up: signed out with expiredMessage, the queue kept for the
    // same account's next sign-in.
    void tokensGivenUp();

    Services m_services;
    // The verifier of the attempt waiting for its callback.
    std::optional<QString> m_verifier;
    // Cancels the exchange in progress.
    std::optional<CancelToken> m_exchange;
    // Sign-outs whose flush, reset and logout have not dropped the old tokens yet.
    WaitGroup m_signOuts;
};

} // namespace kerplin
