#pragma once

#include "base/Published.h"
#include "base/StoredValue.h"
#include "core/DayLedger.h"
#include "model/ActivityStatus.h"
#include "model/AppearanceMode.h"
#include "model/PetKind.h"
#include "model/PetSize.h"
#include "model/StatusIcon.h"
#include "model/StoredRawValue.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace kerplin {

class Clock;
class DefaultsStore;
class UserCalendar;

// A nickname kept as text and read back cut as the service's answers are, so one stored whole
// by an older version stays within bounds.
struct NicknameCodec
{
    static std::optional<QString> read(const DefaultsStore& store, const QString& key);
    static void write(DefaultsStore& store, const QString& key, const QString& value);
};

// Everything the application remembers about its user between runs, what it measures about
// them now, and the record of the days worked (`day`).
//
// Each setting is one StoredValue: its key, its default and its codec in one declaration,
// written to the settings store by every assignment, with no save step; edits of the settings
// file made outside while the application runs reach it as an assignment that is not written
// back. The other fields are never stored. Every field is a published value: subscribe to the
// ones a view shows. Main thread only.
class AppState final : public QObject
{
    Q_OBJECT
public:
    AppState(DefaultsStore& defaults, Clock& clock, UserCalendar& calendar, QObject* parent = nullptr);

    DefaultsStore& defaults() const { return m_defaults; }
    Clock& clock() const { return m_clock; }
    UserCalendar& calendar() const { return m_calendar; }

    // A duration as the interface shows it: "59분", "1시간 0분", "2시간 1분".
    static QString format(qint64 seconds);

private:
    DefaultsStore& m_defaults;
    Clock& m_clock;
    UserCalendar& m_calendar;
    // Made before the settings below, so an edit of the file made outside turns the day over
    // before any setting takes the edit in (the day's own entries are taken in after them).
    const QMetaObject::Connection m_dayTurnsFirst;

public:
    // Measured by the activity monitor; never stored. Assigning away clears statusIcon.
    Published<ActivityStatus> status {ActivityStatus::working};
    StoredValue<std::optional<StatusIcon>> statusIcon {
        m_defaults, QStringLiteral("statusIcon"), std::nullopt};
    // Empty when none.
    StoredValue<QString, NicknameCodec> nickname {m_defaults, QStringLiteral("nickname"), QString()};
    StoredValue<bool> keepFriendsNearby {m_defaults, QStringLiteral("keepFriendsNearby"), false};
    StoredValue<bool> notifyOnSquish {m_defaults, QStringLiteral("notifyOnSquish"), true};
    StoredValue<bool> showPet {m_defaults, QStringLiteral("showPet"), true};
    StoredValue<bool> soundOn {m_defaults, QStringLiteral("soundOn"), true};
    StoredValue<double> soundVolume {m_defaults, QStringLiteral("soundVolume"), 0.7};
    StoredValue<bool> wander {m_defaults, QStringLiteral("wander"), false};
    StoredValue<PetKind> petKind {m_defaults, QStringLiteral("petKind"), PetKind::choco};
    StoredValue<PetSize> petSize {m_defaults, QStringLiteral("petSize"), PetSize::medium};
    StoredValue<AppearanceMode> appearanceMode {
        m_defaults, QStringLiteral("appearanceMode"), AppearanceMode::system};
    StoredValue<std::optional<QString>> wornDecorationID {
        m_defaults, QStringLiteral("wornDecoration"), std::nullopt};
    StoredValue<QSet<QString>> ownedDecorationIDs {m_defaults, QStringLiteral("ownedDecorations"), {}};
    StoredValue<bool> hasNewDecoration {m_defaults, QStringLiteral("hasNewDecoration"), false};
    StoredValue<bool> hasSeenPetPicker {m_defaults, QStringLiteral("hasSeenPetPicker"), false};
    // Raised by one whenever received squishes are delivered; the pet reacts to every change.
    Published<qint64> receivedSquishPulse;
    // True while the own pet is dragged or walking; never stored.
    Published<bool> petIsMoving;

    // Today's working seconds, worked half-hours and presses, the past days and their merge
    // with the service's records.
    DayLedger day {m_defaults, m_clock, m_calendar};
};

} // namespace kerplin
