/*
 * Pure rules for friends' visiting pets: which working friends stay, how long a visit lasts and
 * when a pet comes again. Nothing is kept between calls; each function reads only its arguments
 * and the class constants.
 */
#include "FriendPetRoster.h"

#include <algorithm>

namespace kerplin {

QStringList FriendPetRoster::chooseStayers(const QList<Friend>& friends)
{
    QList<const Friend*> working;
    for (const Friend& f : friends) {
        if (f.presence.isWorking())
            working << &f;
    }
    // Stable, so friends who started at the same instant keep their order in `friends`. The
    // pointers stay valid because `friends` is not changed here.
    std::stable_sort(working.begin(), working.end(),
        [](const Friend* a, const Friend* b) { return a->presence.at < b->presence.at; });
    QStringList chosen;
    for (const Friend* f : working) {
        if (chosen.size() == stayerLimit)
            break;
        chosen << f->id;
    }
    return chosen;
}

double FriendPetRoster::staySeconds(const Friend& atVisitStart, const QDateTime& arrival)
{
    constexpr double shortest = 20;
    constexpr double longest = 40;
    if (!atVisitStart.presence.isWorking())
        return shortest;
    // A start reported after the arrival (a clock out of step) counts as no work yet.
    const double minutes = std::max<qint64>(0, atVisitStart.presence.at.msecsTo(arrival)) / 60'000.0;
    // The stay grows by a third of a second per minute of work. Example: 30 minutes gives 20 + 10
    // = 30 s, and 60 minutes or more stays at 40 s.
    return std::min(shortest + minutes / 3, longest);
}

bool FriendPetRoster::isRevisitDue(const QDateTime& lastVisit, const QDateTime& now)
{
    return lastVisit.msecsTo(now) >= revisitAfterSeconds * 1000;
}

} // namespace kerplin
