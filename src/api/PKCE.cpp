/*
 * Makes the S256 proof key of a sign-in: fresh random bytes become the verifier in unpadded
 * URL-safe base64, and the challenge is that same encoding of the verifier's SHA-256 digest.
 */
#include "PKCE.h"

#include "platform/SecureRandom.h"

#include <QCryptographicHash>

namespace kerplin {

std::optional<PKCE> PKCE::make(SecureRandom& random)
{
    const std::optional<QByteArray> bytes = random.bytes(verifierBytes);
    // A short read is refused like a failed one, so 32 bytes always give a 43-character verifier
    // (256 bits in 6-bit characters).
    if (!bytes || bytes->size() != verifierBytes)
        return std::nullopt;
    return fromBytes(*bytes);
}

PKCE PKCE::fromBytes(const QByteArray& bytes)
{
    PKCE pkce;
    pkce.verifier = base64url(bytes);
    pkce.challenge = challengeFor(pkce.verifier);
    return pkce;
}

QString PKCE::challengeFor(const QString& verifier)
{
    // The digest is taken over the verifier's text, not over the random bytes.
    return base64url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QString PKCE::base64url(const QByteArray& bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace kerplin
