#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kerplin {

class SecureRandom;

// The proof key of one sign-in attempt (S256): the verifier stays with the application until
// the token exchange, the challenge goes to the sign-in page.
struct PKCE
{
    // 43 characters of URL-safe base64 (letters, digits, "-" and "_").
    QString verifier;
    // The same form of the SHA-256 digest of the verifier.
    QString challenge;

    // A verifier made of 32 fresh bytes from `random`; none when it has none to give.
    static std::optional<PKCE> make(SecureRandom& random);
    // The pair for the verifier made of `bytes`.
    static PKCE fromBytes(const QByteArray& bytes);
    static QString challengeFor(const QString& verifier);
    // Base64 with "-" for "+", "_" for "/" and no "=" padding.
    static QString base64url(const QByteArray& bytes);

    static constexpr qsizetype verifierBytes = 32;
};

} // namespace kerplin
