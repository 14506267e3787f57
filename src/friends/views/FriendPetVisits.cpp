/*
 * Tracks each visiting friend in m_visits by friend id, with the visit's seat, its exit, a
 * snapshot of the friend and a serial number. visit() brings a pet in and walks it to a seat. When
 * it arrives, seated() times its stay, and the timer walks it to its exit. The windows' closed
 * signal frees the seat. checkRevisits() starts visits that are due.
 */
#include "FriendPetVisits.h"

#include "base/Clock.h"
#include "core/AppState.h"
#include "friends/FriendPetRoster.h"
#include "friends/FriendStore.h"
#include "friends/views/FriendPetStayers.h"
#include "friends/views/FriendPetWindows.h"

namespace kerplin {

FriendPetVisits::FriendPetVisits(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_launchedAt(m_services.clock.now())
{
    // A visitor's seat is free again once its window is gone.
    connect(&m_services.windows, &FriendPetWindows::closed, this,
        [this](const QString& friendID) { m_visits.remove(friendID); });
}

std::optional<int> FriendPetVisits::seat(const QString& friendID) const
{
    const auto found = m_visits.constFind(friendID);
    if (found == m_visits.cend())
        return std::nullopt;
    return found->seat;
}

void FriendPetVisits::visit(const QString& friendID)
{
    FriendPetWindows& windows = m_services.windows;
    // Visits are refused when the pet is off, when this friend's pet is already out, or when two
    // or more windows are already out.
    if (!m_services.state.showPet() || windows.contains(friendID) || windows.count() > 1)
        return;
    const std::optional<Friend> listed = m_services.friends.friendWithID(friendID);
    if (!listed)
        return;
    const auto geometry = windows.lineUp();
    if (!geometry)
        return;
    if (!windows.enter(*listed, {geometry->entranceX(), geometry->baseY()}))
        return;
    int seat = 0;
    QList<int> taken;
    for (const Visit& visit : std::as_const(m_visits))
        taken << visit.seat;
    // Takes the lowest free seat. Example: with seats 0 and 2 taken, the seat is 1.
    while (taken.contains(seat))
        ++seat;
    // The exit is fixed now, at the edge opposite the entrance; the serial number tells this visit
    // apart from a later one for the same friend.
    m_visits.insert(friendID, Visit {seat, geometry->farExitX(), *listed, ++m_visitCount});
    windows.walk(friendID, geometry->slotX(seat), FriendPetWindows::Errand::sit);
}

void FriendPetVisits::seated(const QString& friendID)
{
    const auto found = m_visits.constFind(friendID);
    if (found == m_visits.cend())
        return;
    const Visit visit = *found;
    // The stay comes from the friend as they were when the visit started, not from the current
    // list.
    const double stay = FriendPetRoster::staySeconds(visit.atStart, m_services.clock.now());
    m_services.scheduler.after(
        std::chrono::milliseconds(qRound64(stay * 1000)), this, [this, friendID, visit] {
            // Only the same visit leaves, and not once the friend was chosen to stay.
            const auto current = m_visits.constFind(friendID);
            if (current == m_visits.cend() || current->number != visit.number
                || m_services.stayers.contains(friendID))
                return;
            m_services.windows.walk(friendID, visit.exitX, FriendPetWindows::Errand::leave);
        });
}

void FriendPetVisits::checkRevisits(const QDateTime& now)
{
    if (m_services.state.keepFriendsNearby())
        return;
    // A copy: the list may be replaced while a visit starts.
    const QList<Friend> friends = m_services.friends.friends();
    for (const Friend& f : friends) {
        if (!f.presence.isWorking())
            continue;
        // A friend never seen in this run counts from launch, so the first revisit comes an hour
        // after launch.
        const QDateTime last = m_services.windows.lastEntrance(f.id).value_or(m_launchedAt);
        if (FriendPetRoster::isRevisitDue(last, now))
            visit(f.id);
    }
}

} // namespace kerplin
