#pragma once

#include "api/APIRequest.h"
#include "api/TokenResponse.h"
#include "model/AuthProvider.h"
#include "model/PetKind.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kerplin {

// The sign-in road on the service's side: the page the browser opens for a provider, the
// callback address the service redirects back to, and the exchange of its code for tokens.
class AuthAPI
{
public:
    // What a sign-in callback carries.
    struct Callback
    {
        enum class Kind { code, missingCode };
        Kind kind = Kind::missingCode;
        // The authorization code; never empty for Kind::code.
        QString code;

        static Callback withCode(QString code) { return {Kind::code, std::move(code)}; }
        static Callback missingCode() { return {}; }
        bool operator==(const Callback&) const = default;
    };

    // The longest device name sent, in user-perceived characters.
    static constexpr int deviceNameLength = 100;

    // The provider's sign-in page under `baseURL`, asked with `challenge` and the pet a new
    // account starts with; none when no valid address comes of it.
    static std::optional<QUrl> loginURL(
        AuthProvider provider, const QString& challenge, PetKind petKind, const QUrl& baseURL);

    // The exchange of a callback's code and the attempt's verifier for the service's tokens.
    // `deviceName` is sent as deviceName() makes it.
    static APIRequest<TokenResponse> token(
        const QString& code, const QString& verifier, const QString& deviceName);

    // The computer's name as sent: its first deviceNameLength characters (a character the user
    // sees as one is never split), or none when the computer has no name.
    static std::optional<QString> deviceName(const QString& reported);

    // The callback in `url` (kerplin://auth/callback, the first "code" item of its query), or
    // none when `url` is not a sign-in callback.
    static std::optional<Callback> parseCallback(const QUrl& url);
};

} // namespace kerplin
