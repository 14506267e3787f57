#pragma once

#include "friends/Friend.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace kerplin {

// Which friends' pets come onto the desktop and for how long: the rules apart from the windows.
class FriendPetRoster
{
public:
    // At most this many pets stay beside the own pet.
    static constexpr int stayerLimit = 4;
    // A working friend's pet comes again once it has not come for this long.
    static constexpr qint64 revisitAfterSeconds = 3600;

    // The ids of the working friends who started first, at most stayerLimit of them, earliest
    // first; friends who started at the same instant keep the list's order.
    static QStringList chooseStayers(const QList<Friend>& friends);

    // How long a visitor stands beside the own pet once it has arrived at `arrival`: 20 s for a
    // friend who was away when the visit began; for a working friend 20 s and a further second
    // for every three minutes of work, up to 40 s.
    static double staySeconds(const Friend& atVisitStart, const QDateTime& arrival);

    // Whether a working friend's pet, last come at `lastVisit`, is due again at `now`.
    static bool isRevisitDue(const QDateTime& lastVisit, const QDateTime& now);
};

} // namespace kerplin
