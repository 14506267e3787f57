/*
 * Keeps sign-in sessions with their access and refresh tokens in memory. issue opens a session and
 * issueInSession mints a token pair for it; refresh mints a new pair in the same session. Nothing
 * is ever erased: ending a session only flags it. Every lookup goes through liveSession, so the
 * tokens of an ended session read as unknown.
 */
#include "TokenRegistry.h"

#include "RandomText.h"

namespace kerplin::testservice {

IssuedTokens TokenRegistry::issue(qint64 userId, const QDateTime& now, qint64 lifetimeSeconds)
{
    // Ids start at 1 and are never reused.
    const qint64 sessionId = m_nextSessionId++;
    m_sessions[sessionId] = Session {userId, {}, false};
    return issueInSession(sessionId, now, lifetimeSeconds);
}

IssuedTokens TokenRegistry::issueInSession(qint64 sessionId, const QDateTime& now, qint64 lifetimeSeconds)
{
    IssuedTokens tokens;
    tokens.accessToken = QStringLiteral("at_") + randomUrlSafeText(24);
    tokens.refreshToken = QStringLiteral("rt_") + randomUrlSafeText(24);
    tokens.expiresIn = lifetimeSeconds;
    tokens.accessExpiresAt = now.addSecs(lifetimeSeconds);
    // A refresh adds a new access token without removing the old one, which stays usable until it
    // expires or its session ends.
    m_access.insert(tokens.accessToken, Access {sessionId, tokens.accessExpiresAt});
    m_refreshSessions.insert(tokens.refreshToken, sessionId);
    // Overwriting this is what makes an older refresh token of the session answer Rotated.
    m_sessions[sessionId].currentRefreshToken = tokens.refreshToken;
    return tokens;
}

const TokenRegistry::Session* TokenRegistry::liveSession(qint64 sessionId) const
{
    const auto it = m_sessions.find(sessionId);
    if (it == m_sessions.end() || it->second.ended)
        return nullptr;
    return &it->second;
}

TokenRegistry::AccessCheck TokenRegistry::checkAccess(const QString& accessToken, const QDateTime& now) const
{
    const auto it = m_access.constFind(accessToken);
    if (it == m_access.constEnd())
        return {};
    const Session* session = liveSession(it->sessionId);
    if (!session)
        return {};
    // Expired once now reaches expiresAt: a token issued at 10:00 with 3600 seconds is Expired at
    // 11:00:00 exactly.
    const AccessState state = now < it->expiresAt ? AccessState::Valid : AccessState::Expired;
    return AccessCheck {state, session->userId, it->expiresAt};
}

TokenRegistry::RefreshResult TokenRegistry::refresh(
    const QString& refreshToken, const QDateTime& now, qint64 lifetimeSeconds, IssuedTokens& renewed)
{
    const auto it = m_refreshSessions.constFind(refreshToken);
    if (it == m_refreshSessions.constEnd())
        return RefreshResult::Unknown;
    const Session* session = liveSession(*it);
    if (!session)
        return RefreshResult::Unknown;
    if (session->currentRefreshToken != refreshToken)
        return RefreshResult::Rotated;
    renewed = issueInSession(*it, now, lifetimeSeconds);
    return RefreshResult::Renewed;
}

bool TokenRegistry::endSession(const QString& accessToken)
{
    const auto it = m_access.constFind(accessToken);
    // Expiry is not checked here; an unknown token or an already ended session gives false.
    if (it == m_access.constEnd() || !liveSession(it->sessionId))
        return false;
    m_sessions[it->sessionId].ended = true;
    return true;
}

void TokenRegistry::revokeUser(qint64 userId)
{
    for (auto& [id, session] : m_sessions) {
        if (session.userId == userId)
            session.ended = true;
    }
}

} // namespace kerplin::testservice
