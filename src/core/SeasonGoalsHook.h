#pragma once

#include <QDateTime>

namespace kerplin {

// Whoever grants seasonal decorations for working time. The application state calls it at the
// moments the counts it depends on change; it reads and writes the state itself.
class SeasonGoalsHook
{
public:
    virtual ~SeasonGoalsHook() = default;

    // The day changed under the state, or a stored past day did: rebuild what is still to be
    // earned as of `now`, then grant what is already reached. Called when the hook is installed
    // (the state has just been set up), after every day rollover, and by the merge of the
    // service's day records when it changed a stored past day.
    virtual void refreshSeasonTargets(const QDateTime& now) = 0;
    // Today's seconds rose: grant every target whose goal is now reached. Called after every
    // credited working second and when the service raises today's seconds.
    virtual void checkSeasonGoals() = 0;
};

} // namespace kerplin
