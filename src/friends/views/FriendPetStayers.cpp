/*
 * Keeps the set of staying friends in m_stayers and drives their windows through FriendPetWindows.
 * arrange() picks the stayers, sends the dropped ones off through leave() and queues the
 * newcomers. Queued entrances land in enteredAt() on the scheduler, which makes the window and
 * lays out again. layOut() then either lines the windows up or lets them roam. m_entering and
 * m_nextEntranceAt carry queued entrances across calls, so repeated arrangements neither
 * double-book a friend nor bunch entrances together.
 */
#include "FriendPetStayers.h"

#include "base/Clock.h"
#include "base/RandomSource.h"
#include "core/AppState.h"
#include "friends/FriendPetRoster.h"
#include "friends/FriendStore.h"
#include "friends/views/FriendPetWindows.h"

#include <algorithm>
#include <cmath>

namespace kerplin {

FriendPetStayers::FriendPetStayers(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{ }

void FriendPetStayers::arrange()
{
    const AppState& state = m_services.state;
    if (!state.keepFriendsNearby() || !state.showPet()) {
        // With the setting or the pet off, every former stayer walks off and the list is left
        // empty.
        const QStringList previous = std::exchange(m_stayers, {});
        for (const QString& id : previous)
            leave(id);
        return;
    }
    const QStringList chosen = FriendPetRoster::chooseStayers(m_services.friends.friends());
    const QStringList previous = std::exchange(m_stayers, chosen);
    // The new choice is in place first, so a leaving pet chosen again is not closed.
    for (const QString& id : previous) {
        if (!chosen.contains(id))
            leave(id);
    }
    scheduleEntrances();
    layOut();
}

void FriendPetStayers::scheduleEntrances()
{
    struct Candidate
    {
        QString id;
        int position;
    };
    QList<Candidate> candidates;
    for (int k = 0; k < m_stayers.size(); ++k) {
        const QString& id = m_stayers.at(k);
        // Skips friends whose pet is already out and those whose entrance is already queued, so a
        // second arrange() books nobody twice.
        if (!m_services.windows.contains(id) && !m_entering.contains(id))
            candidates.append({id, k});
    }
    if (candidates.isEmpty())
        return;
    const auto geometry = m_services.windows.lineUp();
    if (!geometry)
        return;
    // Pets come in from the edge on the own pet's side: the one bound for the slot farthest
    // from that edge goes first, so no pet walks through another.
    const bool fromRight = geometry->ownPetRightOfCentre();
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        const double xa = geometry->slotX(a.position);
        const double xb = geometry->slotX(b.position);
        // If the own pet is right of centre, pets enter at the right edge, so the leftmost slot
        // goes first; otherwise the rightmost slot goes first. stable_sort keeps line-up order for
        // equal x.
        return fromRight ? xa < xb : xa > xb;
    });
    const QDateTime now = m_services.clock.now();
    // Continues after any entrance still queued. Example: the last booking left next at now + 0.5
    // s, and two candidates enter at now + 0.5 s and now + 1.5 s, leaving next at now + 2.5 s.
    const QDateTime start = m_nextEntranceAt.isValid() ? std::max(m_nextEntranceAt, now) : now;
    for (int n = 0; n < candidates.size(); ++n) {
        const QString id = candidates.at(n).id;
        m_entering.insert(id);
        const QDateTime at = start.addMSecs(n * entranceGap.count());
        m_nextEntranceAt = at.addMSecs(entranceGap.count());
        // The delay is clamped at zero, since the start is never before now.
        m_services.scheduler.after(std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(at))), this,
            [this, id] { enteredAt(id); });
    }
}

void FriendPetStayers::enteredAt(const QString& id)
{
    m_entering.remove(id);
    // Conditions are checked again on firing, because the setting, the choice or an existing
    // window may have changed since the booking.
    if (!m_services.state.keepFriendsNearby() || !m_stayers.contains(id) || m_services.windows.contains(id))
        return;
    const std::optional<Friend> listed = m_services.friends.friendWithID(id);
    const auto geometry = m_services.windows.lineUp();
    if (!listed || !geometry)
        return;
    // The walk in is started by the line-up that follows.
    m_services.windows.enter(*listed, {geometry->entranceX(), geometry->baseY()});
    layOut();
}

void FriendPetStayers::layOut()
{
    const AppState& state = m_services.state;
    if (!state.keepFriendsNearby() || !state.showPet() || m_stayers.isEmpty())
        return;
    const auto geometry = m_services.windows.lineUp();
    if (!geometry)
        return;
    FriendPetWindows& windows = m_services.windows;
    if (state.wander()) {
        const QRectF visible = geometry->visibleFrame();
        for (const QString& id : m_stayers) {
            FriendPetOnScreen* window = windows.find(id);
            if (!window || window->isRoaming() || window->isWalking())
                continue;
            const QRectF panel = window->frame();
            // Only the panel's horizontal centre is tested; the y is the visible frame's own
            // centre, so height never matters.
            if (frameContains(visible, {panel.center().x(), visible.center().y()})) {
                window->setRoaming(true);
                continue;
            }
            // Off the visible frame (just come in, or a slot past the edge): walk onto it first.
            const double x = m_services.random.uniform(
                visible.left(), std::max(visible.left(), visible.right() - panel.width()));
            windows.walk(id, x, FriendPetWindows::Errand::roam);
        }
        return;
    }
    for (int k = 0; k < m_stayers.size(); ++k) {
        const QString& id = m_stayers.at(k);
        FriendPetOnScreen* window = windows.find(id);
        // A walking pet is left alone, because a new walk would replace its walk, and the replaced
        // walk never arrives.
        if (!window || window->isWalking())
            continue;
        if (window->isRoaming())
            window->setRoaming(false);
        const double left = window->frame().left();
        // Keeps x and drops the pet onto the base line, for example after the own pet moved up or
        // down.
        window->place({left, geometry->baseY()});
        const double target = geometry->slotX(k);
        // A gap of one point or less counts as in place, so rounding in frames starts no walk.
        if (std::abs(left - target) > 1)
            windows.walk(id, target);
    }
}

void FriendPetStayers::leave(const QString& id)
{
    FriendPetWindows& windows = m_services.windows;
    const FriendPetOnScreen* window = windows.find(id);
    const auto geometry = window ? windows.lineUp() : std::nullopt;
    // Without a window or a screen there is nothing to walk, so any window is closed at once.
    if (!window || !geometry) {
        windows.close(id);
        return;
    }
    windows.walk(id, geometry->nearerExitX(window->frame()), FriendPetWindows::Errand::leave);
}

} // namespace kerplin
