#pragma once

#include "base/Scheduler.h"
#include "friends/Friend.h"
#include "friends/FriendPetDirector.h"
#include "friends/FriendPetOnScreen.h"
#include "friends/views/FriendPetStayers.h"
#include "friends/views/FriendPetVisits.h"
#include "friends/views/FriendPetWindows.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <optional>

namespace kerplin {

class Clock;
class DesktopScreens;
class FriendStore;
class RandomSource;

// Brings working friends' pets onto the desktop beside the own pet, in one of two ways chosen
// by the keep-friends-nearby setting: off, they visit (FriendPetVisits); on, the first four stay
// (FriendPetStayers). Both walk the same windows (FriendPetWindows), and a pet may pass from one
// way to the other: a visitor chosen to stay stays, a stayer let go leaves as a visitor does.
// Nothing is shown while the show-pet setting is off. A press on a friend's pet sends that
// friend a squish.
//
// Screens are not observed: every step takes the screen afresh and does nothing without one.
// Main thread only.
class DesktopFriendPetDirector final : public QObject, public FriendPetDirector
{
    Q_OBJECT
public:
    // Makes a friend's pet window at a size, not yet on screen.
    using WindowFactory = FriendPetWindows::Factory;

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
    static constexpr Scheduler::Ms entranceGap = FriendPetStayers::entranceGap;

    // Launched now: a working friend never visited is first due an hour from now.
    explicit DesktopFriendPetDirector(Services services, QObject* parent = nullptr);

    AppState& state() override;
    void petSizeChanged(PetSize size) override;
    void start() override;
    void visit(const QString& friendID) override;

    // What is on screen, for the application's own checks and for tests.
    FriendPetOnScreen* pet(const QString& friendID) const { return m_windows.find(friendID); }
    int petCount() const { return m_windows.count(); }
    const QStringList& stayers() const { return m_stayers.friendIDs(); }
    bool isEntering(const QString& friendID) const { return m_stayers.isEntering(friendID); }
    std::optional<int> seat(const QString& friendID) const { return m_visits.seat(friendID); }
    // The size new windows take: the own pet's, as last told.
    PetSize size() const { return m_windows.size(); }

    // Each minute: a working friend whose pet has not come for an hour visits (visits only).
    void checkRevisits(const QDateTime& now) { m_visits.checkRevisits(now); }
    // Each second, and after every entrance and arrangement: stayers line up or roam.
    void layoutStayers() { m_stayers.layOut(); }

private:
    void sync(const QList<Friend>& friends);
    void arrangeSoon();
    void arrived(const QString& friendID, FriendPetWindows::Errand errand);
    void dismissAll();
    void squish(const QString& friendID);

    Services m_services;
    // Declared first: the policies walk its windows, and it closes them last.
    FriendPetWindows m_windows;
    FriendPetStayers m_stayers;
    FriendPetVisits m_visits;
    bool m_started = false;
    TimerHandle m_revisitTimer;
    TimerHandle m_followTimer;
};

} // namespace kerplin
