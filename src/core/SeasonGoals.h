#pragma once

#include "model/Decoration.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace kerplin {

class AppState;

// Seasonal decorations are earned by working: a decoration in its season window that the user
// does not own yet becomes theirs once the working seconds since its window began, today
// included, reach one hour. They follow the day ledger's signals: the targets are rebuilt when
// the days change, and checked when today's seconds rise, reading memory only.
class SeasonGoals final : public QObject
{
    Q_OBJECT
public:
    // One hour; a count equal to it reaches the goal.
    static constexpr qint64 goalSeconds = 3600;

    // Goals over `state`, earning from `catalog`, built at once as of the state's clock; from
    // then on the state's day ledger keeps them current.
    SeasonGoals(AppState& state, QList<Decoration> catalog, QObject* parent = nullptr);

    // Rebuilds what is still to be earned as of `now`, then grants what is already reached.
    void refreshSeasonTargets(const QDateTime& now);
    // Grants every target whose goal is now reached.
    void checkSeasonGoals();

    // The seconds that count toward `decoration` on the day of `on`: the stored days of its
    // current window before that day plus that day's own; 0 outside the window. Works for owned
    // decorations too and caches nothing (the customize page shows it).
    static qint64 seasonProgress(const AppState& state, const Decoration& decoration, const QDateTime& on);
    // The working seconds of the local days from the day of `start` up to the day before the
    // day of `before`; 0 when `start` is not earlier.
    static qint64 pastSeconds(const AppState& state, const QDateTime& start, const QDateTime& before);

    // The decorations, in catalog order, in season today and not owned.
    const QList<Decoration>& seasonTargets() const { return m_targets; }
    // For each target's id, the seconds of its window's days before today.
    const QHash<QString, qint64>& seasonPastSeconds() const { return m_pastSeconds; }

private:
    AppState& m_state;
    QList<Decoration> m_catalog;
    QList<Decoration> m_targets;
    QHash<QString, qint64> m_pastSeconds;
};

} // namespace kerplin
