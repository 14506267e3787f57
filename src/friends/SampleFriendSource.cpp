/*
 * Serves the friends views from the built-in sample table, with no service behind it. The
 * constructor fills the store once through load(). Hiding and unhiding edit the store's hidden-id
 * set, and unhiding then reloads the table. loadHidden rebuilds the hidden list from the table,
 * and reload, loadTogether and join only return. togetherDaysThisWeek counts the distinct days
 * with minutes across every record held in the store.
 */
#include "SampleFriendSource.h"

#include "base/Clock.h"
#include "base/UserCalendar.h"
#include "friends/SampleFriends.h"

#include <QSet>

namespace kerplin {

const QString SampleFriendSource::joinMessage
    = QStringLiteral("샘플 친구 모드에서는 친구를 추가할 수 없어요");

SampleFriendSource::SampleFriendSource(FriendStore& store, const FriendStore::Services& services)
    : m_store(store)
    , m_services(services)
{
    load();
}

QCoro::Task<> SampleFriendSource::reload()
{
    co_return;
}

void SampleFriendSource::hide(const QString& friendID)
{
    // The set is copied, changed and stored back; hiding an id that is already hidden leaves it as
    // it was.
    QSet<QString> hidden = m_store.hiddenIDs();
    hidden.insert(friendID);
    m_store.setHiddenIDs(std::move(hidden));
}

void SampleFriendSource::unhide(const QString& friendID)
{
    QSet<QString> hidden = m_store.hiddenIDs();
    hidden.remove(friendID);
    m_store.setHiddenIDs(std::move(hidden));
    // Refilling the store brings the unhidden friend back among the visible ones, and possibly
    // back as the mate.
    load();
}

QCoro::Task<bool> SampleFriendSource::loadHidden()
{
    QList<Friend> hidden = SampleFriends::friends(m_services.clock.now(), m_services.decorations);
    const QSet<QString>& ids = m_store.hiddenIDs();
    // Only table friends whose id is in the hidden set stay; a hidden id that is not in the table
    // yields no friend.
    hidden.removeIf([&](const Friend& f) { return !ids.contains(f.id); });
    m_store.hiddenFriends = std::move(hidden);
    co_return true;
}

QCoro::Task<> SampleFriendSource::loadTogether(Friend with, CancelToken cancel)
{
    Q_UNUSED(with);
    Q_UNUSED(cancel);
    co_return;
}

QCoro::Task<std::optional<QString>> SampleFriendSource::join(QString code)
{
    Q_UNUSED(code);
    // Every code gets the same refusal message.
    co_return joinMessage;
}

int SampleFriendSource::togetherDaysThisWeek() const
{
    const QTimeZone zone = m_services.calendar.timeZone();
    const QDate today = m_services.clock.now().toTimeZone(zone).date();
    // An invalid date yields zero days rather than a week computed from it.
    if (!today.isValid())
        return 0;
    // Steps back to the calendar's first weekday; the +7 keeps the remainder non-negative.
    // Example: today Wednesday (3) and weeks starting Sunday (7) give (3 - 7 + 7) % 7 = 3 days
    // back.
    const QDate weekStart
        = today.addDays(-((today.dayOfWeek() - m_services.calendar.firstDayOfWeek() + 7) % 7));
    const QDateTime from = weekStart.startOfDay(zone);
    const QDateTime to = weekStart.addDays(7).startOfDay(zone);
    // Keyed by day start, so two friends on the same day count once; only positive minutes inside
    // [from, to) count.
    QSet<QDateTime> days;
    for (const TogetherDays& record : m_store.together()) {
        for (auto it = record.cbegin(); it != record.cend(); ++it) {
            if (it.value() > 0 && it.key() >= from && it.key() < to)
                days.insert(it.key());
        }
    }
    return int(days.size());
}

void SampleFriendSource::load()
{
    FriendStore& store = m_store;
    // An invite code already held is kept; only an empty one takes the sample code.
    if (store.inviteCode().isEmpty())
        store.inviteCode = SampleFriends::inviteCode;
    const QDateTime now = m_services.clock.now();
    const QList<Friend> table = SampleFriends::friends(now, m_services.decorations);
    QList<Friend> visible;
    QHash<QString, TogetherDays> records;
    const QTimeZone zone = m_services.calendar.timeZone();
    for (int i = 0; i < table.size(); ++i) {
        if (!store.hiddenIDs().contains(table[i].id))
            visible.append(table[i]);
        // Records are made for hidden friends too, seeded by table position, so hiding one friend
        // does not change the others' records.
        records.insert(table[i].id, SampleFriends::together(i, now, zone));
    }
    store.hiddenCount = int(table.size() - visible.size());
    // The mate is the first visible friend, or none when every friend is hidden.
    store.mate = visible.isEmpty() ? std::nullopt : std::optional<Friend>(visible.first());
    store.friends = std::move(visible);
    store.together = std::move(records);
}

} // namespace kerplin
