/*
 * Issues random codes bound to a user, a PKCE challenge and an expiry 600 s after issue. redeem
 * removes a code before checking expiry or verifier, so each code can be presented only once. The
 * static helpers compute S256 challenges and check the shapes of challenges and verifiers.
 */
#include "SignInCodes.h"

#include "RandomText.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace kerplin::testservice {

QString SignInCodes::issue(qint64 userId, const QString& challenge, const QDateTime& now)
{
    const QString code = randomUrlSafeText(24);
    m_codes.insert(code, Pending {userId, challenge, now.addSecs(lifetimeSeconds)});
    return code;
}

SignInCodes::Redemption SignInCodes::redeem(
    const QString& code, const QString& verifier, const QDateTime& now)
{
    const auto it = m_codes.constFind(code);
    if (it == m_codes.constEnd())
        return {};
    // The entry is copied before erasing, because erase invalidates the iterator.
    const Pending pending = *it;
    m_codes.erase(it);
    // Expiry is exclusive: a code issued at 9:00 is refused at 9:10:00 exactly, and is reported as
    // UnknownCode.
    if (now >= pending.expiresAt)
        return {};
    if (challengeFor(verifier) != pending.challenge)
        return Redemption {Outcome::VerifierMismatch, 0};
    return Redemption {Outcome::Granted, pending.userId};
}

QString SignInCodes::challengeFor(const QString& verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool SignInCodes::isWellFormedChallenge(const QString& challenge)
{
    // 43 characters is the unpadded base64url length of a 32-byte SHA-256 digest.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return shape.match(challenge).hasMatch();
}

bool SignInCodes::isWellFormedVerifier(const QString& verifier)
{
    // Verifiers are 43 to 128 characters of letters, digits and "._~-".
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9._~-]{43,128}$"));
    return shape.match(verifier).hasMatch();
}

} // namespace kerplin::testservice
