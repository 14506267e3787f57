#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace kerplin::testservice {

// Authorization codes handed to the browser page's redirect. Each is bound to the PKCE
// challenge it was asked with and can be presented once: a wrong verifier uses it up too, so
// a stolen code cannot be tried against many verifiers.
class SignInCodes
{
public:
    enum class Outcome { Granted, UnknownCode, VerifierMismatch };
    struct Redemption
    {
        Outcome outcome = Outcome::UnknownCode;
        qint64 userId = 0;
    };

    static constexpr qint64 lifetimeSeconds = 600;

    QString issue(qint64 userId, const QString& challenge, const QDateTime& now);
    Redemption redeem(const QString& code, const QString& verifier, const QDateTime& now);

    // The S256 challenge of a verifier: the unpadded URL-safe base64 of its SHA-256 digest.
    static QString challengeFor(const QString& verifier);
    static bool isWellFormedChallenge(const QString& challenge);
    static bool isWellFormedVerifier(const QString& verifier);

private:
    struct Pending
    {
        qint64 userId = 0;
        QString challenge;
        QDateTime expiresAt;
    };
    QHash<QString, Pending> m_codes;
};

} // namespace kerplin::testservice
