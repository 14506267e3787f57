/*
 * Runs friends' pets over one window set. FriendPetWindows owns the windows and reports arrivals
 * and presses, while FriendPetStayers and FriendPetVisits decide who walks where. The director
 * routes each arrival's errand to the right step. start subscribes once to the settings and the
 * friends list and starts two repeating timers. Changes go through arrangeSoon, so the stayers
 * rearrange on a later turn. Members are built in declaration order, so each policy receives
 * windows, and visits receives stayers, that already exist.
 */
#include "DesktopFriendPetDirector.h"

#include "base/Clock.h"
#include "core/AppState.h"
#include "friends/FriendStore.h"

#include <cmath>

namespace kerplin {

DesktopFriendPetDirector::DesktopFriendPetDirector(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_windows({m_services.screens, m_services.scheduler, m_services.clock, m_services.makeWindow,
                    m_services.myPetFrame},
          m_services.state.petSize())
    , m_stayers({m_services.state, m_services.friends, m_windows, m_services.scheduler, m_services.clock,
          m_services.random})
    , m_visits({m_services.state, m_services.friends, m_windows, m_stayers, m_services.scheduler,
          m_services.clock})
{
    connect(&m_windows, &FriendPetWindows::arrived, this, &DesktopFriendPetDirector::arrived);
    connect(&m_windows, &FriendPetWindows::squished, this, &DesktopFriendPetDirector::squish);
}

AppState& DesktopFriendPetDirector::state()
{
    return m_services.state;
}

void DesktopFriendPetDirector::start()
{
    // Later calls return at once, so subscriptions and timers are never doubled.
    if (m_started)
        return;
    m_started = true;
    AppState& state = m_services.state;
    m_revisitTimer = m_services.scheduler.every(
        revisitInterval, this, [this] { checkRevisits(m_services.clock.now()); });
    // The current value is delivered at once, so starting while the pet is hidden closes every
    // window straight away. Because arranging is deferred, a hide closes the windows before the
    // stayers rearrange.
    state.showPet.subscribe(this,
        [this](bool shown) {
            if (!shown)
                dismissAll();
        },
        {.currentFirst = true, .dropRepeats = true});
    m_services.friends.friends.subscribe(this,
        [this](const QList<Friend>& friends) {
            // sync only closes windows of friends who left the list and updates the rest; it never
            // opens a window.
            sync(friends);
            arrangeSoon();
        },
        {.currentFirst = true});
    const auto arrange = [this](bool) { arrangeSoon(); };
    state.keepFriendsNearby.subscribe(this, arrange);
    state.wander.subscribe(this, arrange);
    state.showPet.subscribe(this, arrange);
    arrangeSoon();
    m_followTimer = m_services.scheduler.every(followInterval, this, [this] { layoutStayers(); });
}

void DesktopFriendPetDirector::sync(const QList<Friend>& friends)
{
    for (const QString& id : m_windows.friendIDs()) {
        const auto listed
            = std::find_if(friends.cbegin(), friends.cend(), [&id](const Friend& f) { return f.id == id; });
        if (listed == friends.cend())
            m_windows.close(id);
        else
            m_windows.find(id)->update(*listed);
    }
}

void DesktopFriendPetDirector::arrangeSoon()
{
    // Run on a later turn, when the change that asked for it is in place.
    m_services.scheduler.after(std::chrono::milliseconds(0), this, [this] { m_stayers.arrange(); });
}

void DesktopFriendPetDirector::arrived(const QString& friendID, FriendPetWindows::Errand errand)
{
    switch (errand) {
    case FriendPetWindows::Errand::stand:
        break;
    case FriendPetWindows::Errand::roam:
        // A pet arriving on a roam errand starts roaming unless it already is.
        if (FriendPetOnScreen* window = m_windows.find(friendID); !window->isRoaming())
            window->setRoaming(true);
        break;
    case FriendPetWindows::Errand::sit:
        m_visits.seated(friendID);
        break;
    case FriendPetWindows::Errand::leave:
        // A friend chosen to stay on the way out stays.
        if (!m_stayers.contains(friendID))
            m_windows.close(friendID);
        break;
    }
}

void DesktopFriendPetDirector::visit(const QString& friendID)
{
    m_visits.visit(friendID);
}

void DesktopFriendPetDirector::petSizeChanged(PetSize size)
{
    m_windows.setSize(size);
    // With no windows there is nothing to resize. Without a line-up geometry (no screen), the
    // windows already shown keep their size here.
    if (m_windows.count() == 0)
        return;
    const auto geometry = m_windows.lineUp();
    if (!geometry)
        return;
    const AppState& state = m_services.state;
    // Stayers hold slots only while they are kept nearby and not wandering. Otherwise they are
    // resized in place like any other pet.
    const bool linedUp = state.keepFriendsNearby() && !state.wander();
    for (const QString& id : m_windows.friendIDs()) {
        FriendPetOnScreen* window = m_windows.find(id);
        const qsizetype k = m_stayers.friendIDs().indexOf(id);
        const auto visitorSeat = m_visits.seat(id);
        // A stayer's slot is its index in the stayer list. A standing stayer is resized straight
        // onto its slot, while a walking one keeps walking toward the slot recomputed for the new
        // size.
        if (k >= 0 && linedUp) {
            const double target = geometry->slotX(static_cast<int>(k));
            if (!window->isWalking()) {
                window->resize(size, target, geometry->baseY());
            } else {
                window->resize(size);
                m_windows.walk(id, target);
            }
        } else if (k < 0 && visitorSeat && !window->isWalking()) {
            window->resize(size, geometry->slotX(*visitorSeat), geometry->baseY());
        } else {
            window->resize(size);
        }
    }
}

void DesktopFriendPetDirector::dismissAll()
{
    m_stayers.clear();
    for (const QString& id : m_windows.friendIDs())
        m_windows.close(id);
}

void DesktopFriendPetDirector::squish(const QString& friendID)
{
    // A press on a pet whose friend the store no longer lists sends nothing.
    if (const std::optional<Friend> listed = m_services.friends.friendWithID(friendID))
        m_services.friends.sendSquish(*listed);
}

} // namespace kerplin
