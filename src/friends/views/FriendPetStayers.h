#pragma once

#include "base/Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace kerplin {

class AppState;
class Clock;
class FriendPetWindows;
class FriendStore;
class RandomSource;

// The friends' pets that stay while the keep-friends-nearby setting is on: the pets of the (up to
// four) working friends who started first enter one after another, a second apart, from the edge
// on the own pet's side, and stay: lined up beside the own pet and following it, or roaming while
// the wander setting is on. A friend who stops working, or drops out of the first four, walks off
// to the nearer edge. Main thread only.
class FriendPetStayers final : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        AppState& state;
        FriendStore& friends;
        FriendPetWindows& windows;
        Scheduler& scheduler;
        Clock& clock;
        RandomSource& random;
    };

    // Between two entrances, also across successive arrangements.
    static constexpr Scheduler::Ms entranceGap {1'000};

    explicit FriendPetStayers(Services services, QObject* parent = nullptr);

    // The friends whose pets stay, in line-up order.
    const QStringList& friendIDs() const { return m_stayers; }
    bool contains(const QString& friendID) const { return m_stayers.contains(friendID); }
    bool isEntering(const QString& friendID) const { return m_entering.contains(friendID); }

    // Chooses the stayers afresh (none while the setting or the pet is off): those chosen come in,
    // the others walk off.
    void arrange();
    // Stayers line up or roam; also each second.
    void layOut();
    // Forgets the stayers without walking them off (their windows are being closed).
    void clear() { m_stayers.clear(); }
    // Walks the friend's pet off to the nearer edge, where its window closes; closes it at once
    // when it can't walk.
    void leave(const QString& friendID);

private:
    void scheduleEntrances();
    void enteredAt(const QString& friendID);

    Services m_services;
    QStringList m_stayers;
    QSet<QString> m_entering;
    QDateTime m_nextEntranceAt;
};

} // namespace kerplin
