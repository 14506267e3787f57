#include "ServiceState.h"

#include "RandomText.h"

#include <algorithm>

namespace kerplin::testservice {

ServiceState::ServiceState(QObject* parent)
    : QObject(parent)
{ }

ServiceUser& ServiceState::addUser(const NewUser& spec)
{
    ServiceUser user;
    user.id = m_nextUserId++;
    user.nickname = spec.nickname;
    user.petKind = spec.petKind;
    user.timezone = spec.timezone;
    user.inviteCode = freshInviteCode();
    user.createdAt = now();
    return m_users[user.id] = user;
}

ServiceUser* ServiceState::user(qint64 id)
{
    const auto it = m_users.find(id);
    return it == m_users.end() ? nullptr : &it->second;
}

const ServiceUser* ServiceState::user(qint64 id) const
{
    const auto it = m_users.find(id);
    return it == m_users.end() ? nullptr : &it->second;
}

QString ServiceState::freshInviteCode() const
{
    for (;;) {
        const QString code = randomInviteCode(8);
        const bool taken = std::any_of(m_users.begin(), m_users.end(),
            [&](const auto& entry) { return entry.second.inviteCode == code; });
        if (!taken)
            return code;
    }
}

IssuedTokens ServiceState::issueTokens(qint64 userId)
{
    return m_tokens.issue(userId, now(), m_accessLifetime);
}

void ServiceState::rejectSegment(const QString& clientSegmentId, const QString& reason)
{
    m_rejectedSegments.insert(clientSegmentId, reason);
}

std::optional<QString> ServiceState::rejectionFor(const QString& clientSegmentId) const
{
    const auto it = m_rejectedSegments.constFind(clientSegmentId);
    if (it == m_rejectedSegments.constEnd())
        return std::nullopt;
    return *it;
}

void ServiceState::reportPresence(qint64 userId, const QString& status, const std::optional<QString>& icon)
{
    ServiceUser* u = user(userId);
    if (!u)
        return;
    Presence& p = u->presence;
    const QDateTime at = now();
    if (status == QLatin1String("WORKING") && (p.status != status || !p.workingSince))
        p.workingSince = at;
    else if (status != QLatin1String("WORKING"))
        p.workingSince.reset();
    p.status = status;
    p.icon = icon;
    p.lastSeenAt = at;
    u->statusIcon = icon;
    Q_EMIT presenceChanged(userId);
}

void ServiceState::setStatusIcon(qint64 userId, const std::optional<QString>& icon)
{
    ServiceUser* u = user(userId);
    if (!u)
        return;
    u->statusIcon = icon;
    u->presence.icon = icon;
    Q_EMIT presenceChanged(userId);
}

int ServiceState::togetherDays(qint64, QDate, QDate) const
{
    return 0;
}

} // namespace kerplin::testservice
