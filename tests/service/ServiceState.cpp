/*
 * Holds the test service's accounts and the rules for changing them. addUser hands out
 * ever-increasing ids and invite codes no other user holds. Presence changes flow through
 * reportPresence or setStatusIcon into updatePresence, which signals only when status, icon or
 * working-since actually change. stopWorking stores a finished working stretch in the user's
 * activity ledger. Friendship and squish calls check their preconditions first, then emit signals.
 */
#include "ServiceState.h"

#include "RandomText.h"

#include <algorithm>
#include <utility>

namespace kerplin::testservice {

ServiceState::ServiceState(QObject* parent)
    : QObject(parent)
{ }

ServiceUser& ServiceState::addUser(const NewUser& newUser)
{
    ServiceUser user;
    // The counter only grows, so an id is never handed out twice.
    user.id = m_nextUserId++;
    user.nickname = newUser.nickname;
    user.petKind = newUser.petKind;
    user.timezone = newUser.timezone;
    user.inviteCode = freshInviteCode();
    user.createdAt = now();
    // A reference into the std::map stays valid when later users are inserted.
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
    // Draws until no existing user holds the code, scanning every user on each try.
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
    Presence next = u->presence;
    const QDateTime at = now();
    const bool working = status == QLatin1String("WORKING");
    // workingSince starts on entering WORKING, or when WORKING has no start recorded; a repeated
    // WORKING report keeps it. For example, WORKING at 9:00 and again at 9:05 leaves it at 9:00.
    if (working && (next.status != status || !next.workingSince))
        next.workingSince = at;
    else if (!working)
        next.workingSince.reset();
    next.status = status;
    next.icon = icon;
    next.lastSeenAt = at;
    // The user's icon follows each report, so startWorking and stopWorking reuse the last reported
    // icon.
    u->statusIcon = icon;
    updatePresence(*u, next);
}

void ServiceState::setStatusIcon(qint64 userId, const std::optional<QString>& icon)
{
    ServiceUser* u = user(userId);
    if (!u)
        return;
    u->statusIcon = icon;
    Presence next = u->presence;
    next.icon = icon;
    updatePresence(*u, next);
}

void ServiceState::updatePresence(ServiceUser& user, const Presence& next)
{
    // The new presence is stored even when nothing compared changed, so lastSeenAt moves on each
    // heartbeat without a signal.
    const Presence before = std::exchange(user.presence, next);
    if (before.status == next.status && before.icon == next.icon && before.workingSince == next.workingSince)
        return;
    // started is true only on the transition into WORKING, not on a WORKING report that changes
    // just the icon.
    const bool started = next.status == QLatin1String("WORKING") && before.status != next.status;
    Q_EMIT presenceChanged(user.id, started);
}

void ServiceState::startWorking(qint64 userId)
{
    if (const ServiceUser* u = user(userId))
        reportPresence(userId, QStringLiteral("WORKING"), u->statusIcon);
}

void ServiceState::stopWorking(qint64 userId, const QString& status)
{
    ServiceUser* u = user(userId);
    if (!u)
        return;
    const QDateTime end = now();
    // Only stretches of positive length are recorded, keyed by their start second.
    if (const auto since = u->presence.workingSince; since && *since < end) {
        const qint64 start = since->toSecsSinceEpoch();
        u->activity.put(QStringLiteral("worked-%1").arg(start), start, end.toSecsSinceEpoch());
    }
    // The report comes after recording because a non-WORKING status clears workingSince.
    reportPresence(userId, status, u->statusIcon);
}

QList<ActivityLedger::Interval> ServiceState::workingIntervals(qint64 userId) const
{
    const ServiceUser* u = user(userId);
    if (!u)
        return {};
    QList<ActivityLedger::Interval> all = u->activity.intervals();
    const qint64 end = now().toSecsSinceEpoch();
    // The open stretch up to now is appended, and merge combines it with the uploaded intervals.
    if (const auto since = u->presence.workingSince; since && since->toSecsSinceEpoch() < end)
        all.append({since->toSecsSinceEpoch(), end});
    return ActivityLedger::merge(all);
}

bool ServiceState::befriend(qint64 a, qint64 b)
{
    // Both accounts must exist before the friendship is added; a false result from add also
    // refuses.
    if (!user(a) || !user(b) || !m_friendships.add(a, b))
        return false;
    Q_EMIT friendshipMade(a, b);
    return true;
}

bool ServiceState::unfriend(qint64 a, qint64 b)
{
    // Only the friendship is checked here; the squishes between the two are dropped after it is
    // removed.
    if (!m_friendships.remove(a, b))
        return false;
    m_squishes.forgetBetween(a, b);
    Q_EMIT friendshipEnded(a, b);
    return true;
}

bool ServiceState::setHidden(qint64 owner, qint64 friendId, bool hidden)
{
    return m_friendships.setHidden(owner, friendId, hidden);
}

ServiceState::SquishOutcome ServiceState::sendSquish(qint64 from, qint64 to)
{
    if (!m_friendships.contains(from, to))
        return {};
    const Squishes::Sent sent = m_squishes.send(from, to, now(), m_squishCooldown);
    if (!sent.squish)
        return SquishOutcome {SquishResult::CoolingDown, {}, sent.retryAfterSeconds};
    Q_EMIT squishSent(*sent.squish);
    return SquishOutcome {SquishResult::Sent, *sent.squish, 0};
}

} // namespace kerplin::testservice
