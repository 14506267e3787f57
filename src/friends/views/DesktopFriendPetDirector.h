#pragma once

#include "base/Scheduler.h"
#include "friends/Friend.h"
#include "friends/FriendPetDirector.h"
#include "friends/FriendPetOnScreen.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kerplin {

class Clock;
class DesktopScreens;
class FriendPetLineUp;
class FriendStore;
class RandomSource;

// Brings working friends' pets onto the desktop beside the own pet, in one of two ways chosen
// by the keep-friends-nearby setting:
// - off: visits. When a friend starts working, and again once a working friend's pet has not
//   come for an hour, the pet walks in from the edge on the own pet's side, stands beside it for
//   20 to 40 s and walks off to the other edge. A visit starts only while at most one pet is out.
// - on: stayers. The pets of the (up to four) working friends who started first enter one after
//   another, a second apart, and stay: lined up beside the own pet and following it, or roaming
//   while the wander setting is on. A friend who stops working, or drops out of the first four,
//   walks off to the nearer edge.
// Nothing is shown while the show-pet setting is off. A press on a friend's pet sends that
// friend a squish.
//
// Screens are not observed: every step takes the screen afresh and does nothing without one.
// Main thread only.
class DesktopFriendPetDirector final : public QObject, public FriendPetDirector
{
    Q_OBJECT
public:
    // Makes a friend's pet window at a size, not yet on screen; `onSquish` runs on every press.
    using WindowFactory = std::function<std::unique_ptr<FriendPetOnScreen>(
        const Friend& friend_, PetSize size, std::function<void()> onSquish)>;

    struct Services
    {
        AppState& state;
        FriendStore& friends;
        DesktopScreens& screens;
        Scheduler& scheduler;
        Clock& clock;
        RandomSource& random;
        WindowFactory makeWindow;
        // Where the user's own pet is, for the friends' pets to line up beside.
        FrameProvider myPetFrame;
    };

    static constexpr Scheduler::Ms revisitInterval {60'000};
    static constexpr Scheduler::Ms followInterval {1'000};
    // Between two stayers' entrances, also across successive arrangements.
    static constexpr Scheduler::Ms entranceGap {1'000};

    // Launched now: a working friend never visited is first due an hour from now.
    explicit DesktopFriendPetDirector(Services services, QObject* parent = nullptr);
    ~DesktopFriendPetDirector() override;

    AppState& state() override;
    void petSizeChanged(PetSize size) override;
    void start() override;
    void visit(const QString& friendID) override;

    // What is on screen, for the application's own checks and for tests.
    FriendPetOnScreen* pet(const QString& friendID) const;
    int petCount() const { return static_cast<int>(m_pets.size()); }
    const QStringList& stayers() const { return m_stayers; }
    bool isEntering(const QString& friendID) const { return m_entering.contains(friendID); }
    std::optional<int> seat(const QString& friendID) const;
    // The size new windows take: the own pet's, as last told.
    PetSize size() const { return m_size; }

    // Each minute: a working friend whose pet has not come for an hour visits (visits only).
    void checkRevisits(const QDateTime& now);
    // Each second, and after every entrance and arrangement: stayers line up or roam.
    void layoutStayers();

private:
    using PetPointer = std::shared_ptr<FriendPetOnScreen>;

    std::optional<FriendPetLineUp> lineUp() const;
    std::optional<Friend> listedFriend(const QString& id) const;
    bool ownsWindow(const QString& id, const std::weak_ptr<FriendPetOnScreen>& window) const;

    void sync(const QList<Friend>& friends);
    void arrangeSoon();
    void arrangeStayers();
    void scheduleEntrances();
    void enteredAt(const QString& id);
    void enter(const Friend& friend_);
    PetPointer makeWindow(const Friend& friend_, const FriendPetLineUp& lineUp, double startX);
    void leave(const QString& id);
    void dismissAll();
    void closePet(const QString& id);
    void squish(const QString& id);

    Services m_services;
    PetSize m_size;
    const QDateTime m_launchedAt;
    bool m_started = false;
    std::map<QString, PetPointer> m_pets;
    QHash<QString, int> m_visitorSeats;
    QStringList m_stayers;
    QSet<QString> m_entering;
    QDateTime m_nextEntranceAt;
    QHash<QString, QDateTime> m_lastVisit;
    TimerHandle m_revisitTimer;
    TimerHandle m_followTimer;
};

} // namespace kerplin
