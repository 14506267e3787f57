#pragma once

#include "base/Published.h"
#include "core/DayRecord.h"
#include "model/ActivityStatus.h"
#include "model/AppearanceMode.h"
#include "model/PetKind.h"
#include "model/PetSize.h"
#include "model/StatusIcon.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace kerplin {

class Clock;
class DefaultsStore;
class LocalDate;
class SeasonGoalsHook;
class UserCalendar;

// Everything the application remembers about its user between runs and everything the views
// show about the current local day: the settings, the measured activity status, and today's
// working seconds, worked half-hours and presses on the pet.
//
// Every field is a published value: each assignment reaches the field's subscribers before the
// field holds it, and raises changed() once. A setting is written to the settings store by the
// assignment itself; there is no save step for settings. Only today's working seconds are
// written in batches (every 30 credited seconds, at rollover, when an idle tail is taken back
// and by save()), so a crash loses at most 29 seconds.
//
// Day entries are kept in the settings store under "seconds-", "slots-" and "squish-" followed
// by the local date as "yyyy-MM-dd", for 186 days. Main thread only.
//
// Edits of the settings file made outside while the application runs reach the fields as if
// the settings rows had set them (see DefaultsStore::followOutsideEdits), today's counters
// included; the file already holds those values, so they are not written back.
class AppState final : public QObject
{
    Q_OBJECT
public:
    AppState(DefaultsStore& defaults, Clock& clock, UserCalendar& calendar, QObject* parent = nullptr);

    // Measured by the activity monitor; never stored. Assigning away clears statusIcon.
    Published<ActivityStatus> status {ActivityStatus::working};
    // "statusIcon" (raw value); none removes the key.
    Published<std::optional<StatusIcon>> statusIcon;
    // Working seconds credited to the current day; stored by save() and in batches.
    Published<qint64> todaySeconds;
    // Half-hours of the current day in which work was credited; stored when a bit is added.
    Published<quint64> todaySlots;
    // "nickname"; empty when none.
    Published<QString> nickname;
    // Presses on the own pet today; stored by registerSquish().
    Published<qint64> squishCount;
    // Raised by one whenever received squishes are delivered; the pet reacts to every change.
    Published<qint64> receivedSquishPulse;
    Published<bool> keepFriendsNearby;
    Published<bool> notifyOnSquish;
    // Raised by one when the service changes a stored past day, so views showing past days redraw.
    Published<qint64> recordRevision;
    Published<bool> showPet;
    Published<bool> soundOn;
    Published<double> soundVolume;
    Published<bool> wander;
    Published<PetKind> petKind;
    Published<PetSize> petSize;
    // True while the own pet is dragged or walking; never stored.
    Published<bool> petIsMoving;
    Published<AppearanceMode> appearanceMode;
    // "wornDecoration"; none removes the key.
    Published<std::optional<QString>> wornDecorationID;
    // "ownedDecorations", stored as an array sorted in ascending order.
    Published<QSet<QString>> ownedDecorationIDs;
    Published<bool> hasNewDecoration;
    Published<bool> hasSeenPetPicker;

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

    // A duration as the interface shows it: "59분", "1시간 0분", "2시간 1분".
    static QString format(qint64 seconds);

    // The local day, "yyyy-MM-dd", to which today's counters belong.
    QString dayKey() const { return m_dayKey; }
    // The local date of `instant` in the zone in effect now, as a day key.
    QString makeDayKey(const QDateTime& instant) const;
    // Moves today's counters to the current local day when it differs from dayKey(): the day
    // that ends is saved under its own key and the new day continues from what is stored for it.
    // Crediting and counting presses run it first; the merge of the service's records must too.
    void rollOverIfNeeded();

    // Installs the season goals (or removes them with nullptr) and lets them build their
    // targets at once, as of now. The state calls them at the points SeasonGoalsHook names.
    void setSeasonGoals(SeasonGoalsHook* goals);

    DefaultsStore& defaults() const { return m_defaults; }
    Clock& clock() const { return m_clock; }
    UserCalendar& calendar() const { return m_calendar; }

Q_SIGNALS:
    // Raised once by every assignment of any field, before the field holds the new value: views
    // schedule a redraw on it.
    void changed();

private:
    void loadSettings();
    void takeOutsideEdits(const QStringList& keys);
    // Assigns `value` unless the field already holds it; while taking outside edits, without
    // writing it back to the store.
    template <typename T>
    void follow(Published<T>& field, T value);
    void loadDay();
    void persistSettings();
    template <typename T>
    void onAssign(Published<T>& field, std::function<void(const T&)> effect = {});
    void rollOverIfNeeded(const QDateTime& now);
    void removeOldRecords();
    int currentSlot(const QDateTime& now) const;
    QString dayEntry(const QString& prefix) const { return prefix + m_dayKey; }
    // The day `key` ("yyyy-MM-dd") as the store holds it.
    DayRecord storedRecord(const QString& key) const;
    // `seconds` within what the local day `key` can hold.
    qint64 clampedSeconds(const QString& key, qint64 seconds) const;
    void refreshSeasonTargets();
    void checkSeasonGoals();

    DefaultsStore& m_defaults;
    Clock& m_clock;
    UserCalendar& m_calendar;
    QString m_dayKey;
    // Working seconds credited since todaySeconds was last written.
    qint64 m_unsavedSeconds = 0;
    SeasonGoalsHook* m_seasonGoals = nullptr;
    // While taking outside edits: the field being assigned from the settings file, whose value
    // is not written back to it (other fields its subscribers assign still are).
    bool m_takingOutsideEdits = false;
    const void* m_fieldFromFile = nullptr;
};

} // namespace kerplin
