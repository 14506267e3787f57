#pragma once

#include "base/Scheduler.h"
#include "friends/Friend.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <optional>

namespace kerplin {

class AppState;
class Clock;
class FriendPetStayers;
class FriendPetWindows;
class FriendStore;

// The friends' pets that visit while the keep-friends-nearby setting is off: when a friend starts
// working, and again once a working friend's pet has not come for an hour, the pet walks in from
// the edge on the own pet's side to a free seat beside it, stays there for 20 to 40 s and walks
// off to the other edge. A visit starts only while at most one pet is out. Main thread only.
class FriendPetVisits final : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        AppState& state;
        FriendStore& friends;
        FriendPetWindows& windows;
        // A visitor chosen to stay meanwhile stays where it is.
        const FriendPetStayers& stayers;
        Scheduler& scheduler;
        Clock& clock;
    };

    // Launched now: a working friend never visited is first due an hour from now.
    explicit FriendPetVisits(Services services, QObject* parent = nullptr);

    // Brings the friend's pet in (see FriendPetDirector::visit).
    void visit(const QString& friendID);
    // A working friend whose pet has not come for an hour visits.
    void checkRevisits(const QDateTime& now);
    // The visitor reached its seat: it stays a while, then walks off.
    void seated(const QString& friendID);

    // The seat of the friend's visiting pet, 0 nearest the own pet.
    std::optional<int> seat(const QString& friendID) const;

private:
    struct Visit
    {
        int seat = 0;
        // Reckoned when the visit starts.
        double exitX = 0;
        Friend atStart;
        quint64 number = 0;
    };

    Services m_services;
    const QDateTime m_launchedAt;
    QHash<QString, Visit> m_visits;
    quint64 m_visitCount = 0;
};

} // namespace kerplin
