#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <map>

namespace kerplin::testservice {

// What the token endpoints hand out.
struct IssuedTokens
{
    QString accessToken;
    QString refreshToken;
    qint64 expiresIn = 0;
    QDateTime accessExpiresAt;
};

// Access and refresh tokens grouped in sessions (one per sign-in). A refresh replaces the
// session's refresh token, and the replaced one is remembered so that presenting it again is
// told apart from presenting a token that never existed.
class TokenRegistry
{
public:
    enum class AccessState { Valid, Expired, Unknown };
    struct AccessCheck
    {
        AccessState state = AccessState::Unknown;
        qint64 userId = 0;
        QDateTime expiresAt;
    };
    enum class RefreshResult { Renewed, Rotated, Unknown };

    IssuedTokens issue(qint64 userId, const QDateTime& now, qint64 lifetimeSeconds);
    AccessCheck checkAccess(const QString& accessToken, const QDateTime& now) const;
    RefreshResult refresh(
        const QString& refreshToken, const QDateTime& now, qint64 lifetimeSeconds, IssuedTokens& renewed);
    // Logging out ends the token's session; an expired access token may still do that.
    bool endSession(const QString& accessToken);
    void revokeUser(qint64 userId);

private:
    struct Session
    {
        qint64 userId = 0;
        QString currentRefreshToken;
        bool ended = false;
    };
    struct Access
    {
        qint64 sessionId = 0;
        QDateTime expiresAt;
    };

    IssuedTokens issueInSession(qint64 sessionId, const QDateTime& now, qint64 lifetimeSeconds);
    const Session* liveSession(qint64 sessionId) const;

    std::map<qint64, Session> m_sessions;
    QHash<QString, Access> m_access;
    QHash<QString, qint64> m_refreshSessions; // every refresh token ever issued
    qint64 m_nextSessionId = 1;
};

} // namespace kerplin::testservice
