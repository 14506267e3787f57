#pragma once

#include "base/Published.h"
#include "core/DayRecord.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kerplin {

class Clock;
class DefaultsStore;
class LocalDate;
class UserCalendar;

// The record of the days worked: today's working seconds, worked half-hours and presses on the
// pet in memory, the past days in the settings store, the turn of the day and the merge of the
// service's records.
//
// Today's working seconds are written in batches (every 30 credited seconds, at rollover, when
// an idle tail is taken back and by save()), so a crash loses at most 29 seconds; worked
// half-hours and presses are written as they are added.
//
// Day entries are kept in the settings store under "seconds-", "slots-" and "squish-" followed
// by the local date as "yyyy-MM-dd", for 186 days; older ones are dropped when the ledger is
// made. Edits of today's entries made outside while the application runs reach the counters
// without being written back (see DefaultsStore::followOutsideEdits); an edit of a past day
// raises recordRevision. Main thread only.
class DayLedger final : public QObject
{
    Q_OBJECT
public:
    DayLedger(DefaultsStore& defaults, Clock& clock, UserCalendar& calendar, QObject* parent = nullptr);

    // The local day, "yyyy-MM-dd", to which today's counters belong; assigned when the day turns.
    Published<QString> dayKey;
    // Working seconds credited to the current day; stored by save() and in batches.
    Published<qint64> todaySeconds;
    // Half-hours of the current day in which work was credited; stored when a bit is added.
    Published<quint64> todaySlots;
    // Presses on the own pet today; stored by registerSquish().
    Published<qint64> squishCount;
    // Raised by one when a stored past day changes (the service's records, an outside edit), so
    // views showing past days redraw.
    Published<qint64> recordRevision;

    // Credits one working second to the current local day (rolling over first when the day
    // has changed) and marks the current half-hour as worked.
    void addWorkingSecond();
    // Takes back `seconds` credited while the user was in fact leaving; never below 0.
    void removeIdleTail(qint64 seconds);
    // Writes today's seconds now (the application calls it at termination).
    void save();
    // Counts one press on the own pet today.
    void registerSquish();
    // Merges the service's record of `day`: seconds are never lowered and worked half-hours
    // never cleared. Today's seconds are raised (and written) when the service counted more;
    // a past day takes the greater count and the union of the half-hours, and raises
    // recordRevision once when that changed it; a day after today is ignored.
    void applyServerRecord(const LocalDate& day, qint64 seconds, quint64 slots);

    // The record of the local day of `instant`: today's from memory, any other from the store.
    DayRecord record(const QDateTime& instant) const;
    // Working seconds of the current calendar week up to and including today.
    qint64 weekSeconds() const;

    // The local date of `instant` in the zone in effect now, as a day key.
    QString makeDayKey(const QDateTime& instant) const;
    // Moves today's counters to the current local day when it differs from dayKey: the day
    // that ends is saved under its own key and the new day continues from what is stored for it.
    // Crediting, counting presses, the merge of the service's records and taking outside edits
    // in run it first.
    void rollOverIfNeeded();

Q_SIGNALS:
    // The day turned (after the new day's counters are read), or a stored past day changed (the
    // service's records, an outside edit): counts over several days are out of date as of `now`.
    void daysChanged(const QDateTime& now);
    // Today's seconds rose: after every credited second (before its batch is written) and when
    // the service raised them.
    void todaySecondsRose();

private:
    void loadDay();
    void takeOutsideEdits(const QStringList& keys);
    void rollOverIfNeeded(const QDateTime& now);
    void removeOldRecords();
    int currentSlot(const QDateTime& now) const;
    QString dayEntry(const QString& prefix) const { return prefix + dayKey(); }
    // The day `key` ("yyyy-MM-dd") as the store holds it.
    DayRecord storedRecord(const QString& key) const;
    // `seconds` within what the local day `key` can hold.
    qint64 clampedSeconds(const QString& key, qint64 seconds) const;

    DefaultsStore& m_defaults;
    Clock& m_clock;
    UserCalendar& m_calendar;
    // Working seconds credited since todaySeconds was last written.
    qint64 m_unsavedSeconds = 0;
};

} // namespace kerplin
