#include "DesktopFriendPetDirector.h"

#include "base/Clock.h"
#include "base/RandomSource.h"
#include "core/AppState.h"
#include "friends/FriendPetRoster.h"
#include "friends/FriendStore.h"
#include "friends/views/FriendPetLineUp.h"
#include "pet/PetLogging.h"
#include "platform/desktop/DesktopScreens.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kerplin {

namespace {
using std::chrono::milliseconds;
} // namespace

DesktopFriendPetDirector::DesktopFriendPetDirector(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_size(m_services.state.petSize())
    , m_launchedAt(m_services.clock.now())
{ }

DesktopFriendPetDirector::~DesktopFriendPetDirector()
{
    for (auto& [id, window] : m_pets)
        window->close();
}

AppState& DesktopFriendPetDirector::state()
{
    return m_services.state;
}

FriendPetOnScreen* DesktopFriendPetDirector::pet(const QString& friendID) const
{
    const auto found = m_pets.find(friendID);
    return found == m_pets.end() ? nullptr : found->second.get();
}

std::optional<int> DesktopFriendPetDirector::seat(const QString& friendID) const
{
    const auto found = m_visitorSeats.constFind(friendID);
    if (found == m_visitorSeats.cend())
        return std::nullopt;
    return *found;
}

std::optional<FriendPetLineUp> DesktopFriendPetDirector::lineUp() const
{
    std::optional<QRectF> own = m_services.myPetFrame ? m_services.myPetFrame() : std::nullopt;
    const auto screen
        = FriendPetLineUp::currentScreen(own, m_services.screens.screens(), m_services.screens.mainScreen());
    if (!screen)
        return std::nullopt;
    return FriendPetLineUp(screen->visibleFrame, own, m_size);
}

std::optional<Friend> DesktopFriendPetDirector::listedFriend(const QString& id) const
{
    for (const Friend& f : m_services.friends.friends()) {
        if (f.id == id)
            return f;
    }
    return std::nullopt;
}

bool DesktopFriendPetDirector::ownsWindow(
    const QString& id, const std::weak_ptr<FriendPetOnScreen>& window) const
{
    const PetPointer held = window.lock();
    const auto found = m_pets.find(id);
    return held && found != m_pets.end() && found->second == held;
}

void DesktopFriendPetDirector::start()
{
    if (m_started)
        return;
    m_started = true;
    AppState& state = m_services.state;
    m_revisitTimer = m_services.scheduler.every(
        revisitInterval, this, [this] { checkRevisits(m_services.clock.now()); });
    state.showPet.subscribe(this,
        [this](bool shown) {
            if (!shown)
                dismissAll();
        },
        {.currentFirst = true, .dropRepeats = true});
    m_services.friends.friends.subscribe(this,
        [this](const QList<Friend>& friends) {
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
    QStringList gone;
    for (auto& [id, window] : m_pets) {
        const auto listed = std::find_if(
            friends.cbegin(), friends.cend(), [&id = id](const Friend& f) { return f.id == id; });
        if (listed == friends.cend())
            gone << id;
        else
            window->update(*listed);
    }
    for (const QString& id : gone)
        closePet(id);
}

void DesktopFriendPetDirector::arrangeSoon()
{
    // Run on a later turn, when the change that asked for it is in place.
    m_services.scheduler.after(milliseconds(0), this, [this] { arrangeStayers(); });
}

void DesktopFriendPetDirector::arrangeStayers()
{
    const AppState& state = m_services.state;
    if (state.keepFriendsNearby() && state.showPet()) {
        const QStringList chosen = FriendPetRoster::chooseStayers(m_services.friends.friends());
        const QStringList previous = m_stayers;
        m_stayers = chosen;
        // The new choice is in place first, so a leaving pet chosen again is not closed.
        for (const QString& id : previous) {
            if (!chosen.contains(id))
                leave(id);
        }
        scheduleEntrances();
        layoutStayers();
    } else {
        const QStringList previous = std::exchange(m_stayers, {});
        for (const QString& id : previous)
            leave(id);
    }
}

void DesktopFriendPetDirector::scheduleEntrances()
{
    struct Candidate
    {
        QString id;
        int position;
    };
    QList<Candidate> candidates;
    for (int k = 0; k < m_stayers.size(); ++k) {
        const QString& id = m_stayers.at(k);
        if (!m_pets.contains(id) && !m_entering.contains(id))
            candidates.append({id, k});
    }
    if (candidates.isEmpty())
        return;
    const auto geometry = lineUp();
    if (!geometry)
        return;
    // Pets come in from the edge on the own pet's side: the one bound for the slot farthest
    // from that edge goes first, so no pet walks through another.
    const bool fromRight = geometry->ownPetRightOfCentre();
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        const double xa = geometry->slotX(a.position);
        const double xb = geometry->slotX(b.position);
        return fromRight ? xa < xb : xa > xb;
    });
    const QDateTime now = m_services.clock.now();
    const QDateTime start = m_nextEntranceAt.isValid() ? std::max(m_nextEntranceAt, now) : now;
    for (int n = 0; n < candidates.size(); ++n) {
        const QString id = candidates.at(n).id;
        m_entering.insert(id);
        const QDateTime at = start.addMSecs(n * entranceGap.count());
        m_nextEntranceAt = at.addMSecs(entranceGap.count());
        m_services.scheduler.after(
            milliseconds(std::max<qint64>(0, now.msecsTo(at))), this, [this, id] { enteredAt(id); });
    }
}

void DesktopFriendPetDirector::enteredAt(const QString& id)
{
    m_entering.remove(id);
    if (!m_services.state.keepFriendsNearby() || !m_stayers.contains(id) || m_pets.contains(id))
        return;
    const std::optional<Friend> listed = listedFriend(id);
    if (!listed)
        return;
    enter(*listed);
    layoutStayers();
}

DesktopFriendPetDirector::PetPointer DesktopFriendPetDirector::makeWindow(
    const Friend& friend_, const FriendPetLineUp& geometry, double startX)
{
    QPointer<DesktopFriendPetDirector> self(this);
    const QString id = friend_.id;
    std::unique_ptr<FriendPetOnScreen> made = m_services.makeWindow(friend_, m_size, [self, id] {
        if (self)
            self->squish(id);
    });
    if (!made) {
        qCWarning(lcFriendPets) << "No window for the pet of friend" << id;
        return nullptr;
    }
    PetPointer window(std::move(made));
    m_pets[id] = window;
    m_lastVisit.insert(id, m_services.clock.now());
    window->place({startX, geometry.baseY()});
    window->present();
    return window;
}

void DesktopFriendPetDirector::enter(const Friend& friend_)
{
    const auto geometry = lineUp();
    if (!geometry)
        return;
    // The walk in is started by the line-up that follows.
    makeWindow(friend_, *geometry, geometry->entranceX());
}

void DesktopFriendPetDirector::layoutStayers()
{
    const AppState& state = m_services.state;
    if (!state.keepFriendsNearby() || !state.showPet() || m_stayers.isEmpty())
        return;
    const auto geometry = lineUp();
    if (!geometry)
        return;
    const QRectF visible = geometry->visibleFrame();
    if (state.wander()) {
        for (const QString& id : m_stayers) {
            FriendPetOnScreen* window = pet(id);
            if (!window || window->isRoaming() || window->isWalking())
                continue;
            const QRectF panel = window->frame();
            if (frameContains(visible, {panel.center().x(), visible.center().y()})) {
                window->setRoaming(true);
                continue;
            }
            // Off the visible frame (just come in, or a slot past the edge): walk onto it first.
            const double x = m_services.random.uniform(
                visible.left(), std::max(visible.left(), visible.right() - panel.width()));
            std::weak_ptr<FriendPetOnScreen> weak = m_pets.at(id);
            window->walk(x, [weak] {
                if (const PetPointer w = weak.lock(); w && !w->isRoaming())
                    w->setRoaming(true);
            });
        }
        return;
    }
    for (int k = 0; k < m_stayers.size(); ++k) {
        FriendPetOnScreen* window = pet(m_stayers.at(k));
        if (!window || window->isWalking())
            continue;
        if (window->isRoaming())
            window->setRoaming(false);
        const double left = window->frame().left();
        window->place({left, geometry->baseY()});
        const double target = geometry->slotX(k);
        if (std::abs(left - target) > 1)
            window->walk(target);
    }
}

void DesktopFriendPetDirector::visit(const QString& friendID)
{
    if (!m_services.state.showPet() || m_pets.contains(friendID) || m_pets.size() > 1)
        return;
    const std::optional<Friend> listed = listedFriend(friendID);
    if (!listed)
        return;
    const auto geometry = lineUp();
    if (!geometry)
        return;
    const PetPointer window = makeWindow(*listed, *geometry, geometry->entranceX());
    if (!window)
        return;
    const double exitX = geometry->farExitX();
    int seat = 0;
    const QList<int> taken = m_visitorSeats.values();
    while (taken.contains(seat))
        ++seat;
    m_visitorSeats.insert(friendID, seat);

    QPointer<DesktopFriendPetDirector> self(this);
    std::weak_ptr<FriendPetOnScreen> weak = window;
    const Friend atStart = *listed;
    window->walk(geometry->slotX(seat), [self, weak, atStart, exitX] {
        if (!self || !self->ownsWindow(atStart.id, weak))
            return;
        const double stay = FriendPetRoster::staySeconds(atStart, self->m_services.clock.now());
        self->m_services.scheduler.after(
            milliseconds(qRound64(stay * 1000)), self, [self, weak, atStart, exitX] {
                const QString& id = atStart.id;
                if (!self->ownsWindow(id, weak) || self->m_stayers.contains(id))
                    return;
                weak.lock()->walk(exitX, [self, weak, id] {
                    // A friend who became a stayer on the way out stays.
                    if (self && self->ownsWindow(id, weak) && !self->m_stayers.contains(id))
                        self->closePet(id);
                });
            });
    });
}

void DesktopFriendPetDirector::leave(const QString& id)
{
    FriendPetOnScreen* window = pet(id);
    const auto geometry = window ? lineUp() : std::nullopt;
    if (!window || !geometry) {
        closePet(id);
        return;
    }
    QPointer<DesktopFriendPetDirector> self(this);
    std::weak_ptr<FriendPetOnScreen> weak = m_pets.at(id);
    window->walk(geometry->nearerExitX(window->frame()), [self, weak, id] {
        if (self && self->ownsWindow(id, weak) && !self->m_stayers.contains(id))
            self->closePet(id);
    });
}

void DesktopFriendPetDirector::checkRevisits(const QDateTime& now)
{
    if (m_services.state.keepFriendsNearby())
        return;
    // A copy: the list may be replaced while a visit starts.
    const QList<Friend> friends = m_services.friends.friends();
    for (const Friend& f : friends) {
        if (!f.presence.isWorking())
            continue;
        const QDateTime last = m_lastVisit.value(f.id, m_launchedAt);
        if (FriendPetRoster::isRevisitDue(last, now))
            visit(f.id);
    }
}

void DesktopFriendPetDirector::petSizeChanged(PetSize size)
{
    m_size = size;
    if (m_pets.empty())
        return;
    const auto geometry = lineUp();
    if (!geometry)
        return;
    const AppState& state = m_services.state;
    const bool linedUp = state.keepFriendsNearby() && !state.wander();
    for (auto& [id, window] : m_pets) {
        const qsizetype k = m_stayers.indexOf(id);
        const auto visitorSeat = seat(id);
        if (k >= 0 && linedUp) {
            const double target = geometry->slotX(static_cast<int>(k));
            if (!window->isWalking()) {
                window->resize(size, target, geometry->baseY());
            } else {
                window->resize(size);
                window->walk(target);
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
    while (!m_pets.empty())
        closePet(m_pets.begin()->first);
}

void DesktopFriendPetDirector::closePet(const QString& id)
{
    m_visitorSeats.remove(id);
    const auto found = m_pets.find(id);
    if (found == m_pets.end())
        return;
    PetPointer window = std::move(found->second);
    m_pets.erase(found);
    window->close();
    // This may run inside the window's own arrival callback: let it go on a later turn.
    m_services.scheduler.after(milliseconds(0), this, [window] {});
}

void DesktopFriendPetDirector::squish(const QString& id)
{
    if (const std::optional<Friend> listed = listedFriend(id))
        m_services.friends.sendSquish(*listed);
}

} // namespace kerplin
