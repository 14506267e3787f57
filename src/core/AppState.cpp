#include "AppState.h"

#include "api/LocalDate.h"
#include "api/ServiceText.h"
#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/UserCalendar.h"
#include "core/SeasonGoals.h"
#include "core/SeasonGoalsHook.h"

#include <QScopedValueRollback>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>

namespace kerplin {

namespace {

const QString secondsPrefix = QStringLiteral("seconds-");
const QString slotsPrefix = QStringLiteral("slots-");
const QString squishPrefix = QStringLiteral("squish-");

// Day entries older than this many days are dropped at start; the day exactly this far back stays.
constexpr int keptDays = 186;
// Today's seconds are written once this many have been credited since the last write.
constexpr qint64 secondsPerWrite = 30;

namespace keys {
const QString statusIcon = QStringLiteral("statusIcon");
const QString nickname = QStringLiteral("nickname");
const QString keepFriendsNearby = QStringLiteral("keepFriendsNearby");
const QString notifyOnSquish = QStringLiteral("notifyOnSquish");
const QString showPet = QStringLiteral("showPet");
const QString soundOn = QStringLiteral("soundOn");
const QString soundVolume = QStringLiteral("soundVolume");
const QString wander = QStringLiteral("wander");
const QString petKind = QStringLiteral("petKind");
const QString petSize = QStringLiteral("petSize");
const QString appearanceMode = QStringLiteral("appearanceMode");
const QString wornDecoration = QStringLiteral("wornDecoration");
const QString ownedDecorations = QStringLiteral("ownedDecorations");
const QString hasNewDecoration = QStringLiteral("hasNewDecoration");
const QString hasSeenPetPicker = QStringLiteral("hasSeenPetPicker");
// Left behind by older versions.
const QString obsoleteSeasonSeconds = QStringLiteral("decorationSeasonSeconds");
} // namespace keys

// The case stored as text under `key`, exactly as written; anything else gives nothing.
template <typename E>
std::optional<E> readCase(const DefaultsStore& defaults, const QString& key)
{
    const auto text = defaults.stringValue(key);
    return text ? fromRawValue<E>(*text) : std::nullopt;
}

} // namespace

AppState::AppState(DefaultsStore& defaults, Clock& clock, UserCalendar& calendar, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_calendar(calendar)
{
    m_dayKey = makeDayKey(m_clock.now());
    connect(&m_defaults, &DefaultsStore::changedOnDisk, this, &AppState::takeOutsideEdits);
    loadDay();
    loadSettings();
    // Only now, so that reading the stored values writes nothing back.
    persistSettings();
    // Except a nickname stored whole by an older version, which every save would rewrite.
    if (const auto stored = m_defaults.stringValue(keys::nickname); stored && *stored != nickname())
        m_defaults.setString(keys::nickname, nickname());
    if (m_defaults.contains(keys::obsoleteSeasonSeconds))
        m_defaults.remove(keys::obsoleteSeasonSeconds);
    removeOldRecords();
}

void AppState::loadDay()
{
    todaySeconds = clampedSeconds(m_dayKey, m_defaults.integerValue(dayEntry(secondsPrefix)).value_or(0));
    todaySlots = static_cast<quint64>(m_defaults.integerValue(dayEntry(slotsPrefix)).value_or(0));
    squishCount = m_defaults.integerValue(dayEntry(squishPrefix)).value_or(0);
}

template <typename T>
void AppState::follow(Published<T>& field, T value)
{
    if (field() == value)
        return;
    const QScopedValueRollback<const void*> fromFile(
        m_fieldFromFile, m_takingOutsideEdits ? &field : nullptr);
    field = std::move(value);
}

void AppState::loadSettings()
{
    const DefaultsStore& d = m_defaults;
    follow(statusIcon, readCase<StatusIcon>(d, keys::statusIcon));
    follow(nickname, ServiceText::capped(d.stringValue(keys::nickname).value_or(QString())));
    follow(keepFriendsNearby, d.boolValue(keys::keepFriendsNearby).value_or(false));
    follow(notifyOnSquish, d.boolValue(keys::notifyOnSquish).value_or(true));
    follow(showPet, d.boolValue(keys::showPet).value_or(true));
    follow(soundOn, d.boolValue(keys::soundOn).value_or(true));
    follow(soundVolume, d.doubleValue(keys::soundVolume).value_or(0.7));
    follow(wander, d.boolValue(keys::wander).value_or(false));
    follow(petKind, readCase<PetKind>(d, keys::petKind).value_or(PetKind::choco));
    follow(petSize, readCase<PetSize>(d, keys::petSize).value_or(PetSize::medium));
    follow(
        appearanceMode, readCase<AppearanceMode>(d, keys::appearanceMode).value_or(AppearanceMode::system));
    follow(wornDecorationID, d.stringValue(keys::wornDecoration));
    const QStringList owned = d.stringListValue(keys::ownedDecorations).value_or(QStringList());
    follow(ownedDecorationIDs, QSet<QString>(owned.begin(), owned.end()));
    follow(hasNewDecoration, d.boolValue(keys::hasNewDecoration).value_or(false));
    follow(hasSeenPetPicker, d.boolValue(keys::hasSeenPetPicker).value_or(false));
}

void AppState::takeOutsideEdits(const QStringList& keys)
{
    // The day entries are read against the current day, which may have turned since the last
    // credited second.
    rollOverIfNeeded();
    const QScopedValueRollback<bool> taking(m_takingOutsideEdits, true);
    loadSettings();
    if (keys.contains(dayEntry(secondsPrefix))) {
        follow(todaySeconds,
            clampedSeconds(m_dayKey, m_defaults.integerValue(dayEntry(secondsPrefix)).value_or(0)));
        m_unsavedSeconds = 0;
    }
    if (keys.contains(dayEntry(slotsPrefix)))
        follow(todaySlots, static_cast<quint64>(m_defaults.integerValue(dayEntry(slotsPrefix)).value_or(0)));
    if (keys.contains(dayEntry(squishPrefix)))
        follow(squishCount, m_defaults.integerValue(dayEntry(squishPrefix)).value_or(0));
    const bool pastDayChanged = std::any_of(keys.begin(), keys.end(), [this](const QString& key) {
        return (key.startsWith(secondsPrefix) || key.startsWith(slotsPrefix)) && !key.endsWith(m_dayKey);
    });
    if (pastDayChanged) {
        recordRevision = recordRevision() + 1;
        refreshSeasonTargets();
    }
}

// Runs `effect` with every value assigned to `field`, then raises changed(). Subscribed before
// anyone else can subscribe, so the store is written before other subscribers hear of the value.
template <typename T>
void AppState::onAssign(Published<T>& field, std::function<void(const T&)> effect)
{
    field.subscribe(this, [this, &field, effect = std::move(effect)](const T& value) {
        // A value taken from the file is already in it.
        if (effect && m_fieldFromFile != &field)
            effect(value);
        Q_EMIT changed();
    });
}

void AppState::persistSettings()
{
    DefaultsStore& d = m_defaults;
    const auto storeBool
        = [&d](const QString& key) { return [&d, key](const bool& v) { d.setBool(key, v); }; };
    const auto storeCase
        = [&d](const QString& key) { return [&d, key](const auto& v) { d.setString(key, rawValue(v)); }; };

    onAssign<ActivityStatus>(status, [this](const ActivityStatus& v) {
        // Nobody is doing anything while away, so the icon saying what goes too.
        if (v == ActivityStatus::away)
            statusIcon = std::nullopt;
    });
    onAssign<std::optional<StatusIcon>>(statusIcon, [&d](const std::optional<StatusIcon>& v) {
        if (v)
            d.setString(keys::statusIcon, rawValue(*v));
        else
            d.remove(keys::statusIcon);
    });
    onAssign(todaySeconds);
    onAssign(todaySlots);
    onAssign<QString>(nickname, [&d](const QString& v) { d.setString(keys::nickname, v); });
    onAssign(squishCount);
    onAssign(receivedSquishPulse);
    onAssign<bool>(keepFriendsNearby, storeBool(keys::keepFriendsNearby));
    onAssign<bool>(notifyOnSquish, storeBool(keys::notifyOnSquish));
    onAssign(recordRevision);
    onAssign<bool>(showPet, storeBool(keys::showPet));
    onAssign<bool>(soundOn, storeBool(keys::soundOn));
    onAssign<double>(soundVolume, [&d](const double& v) { d.setDouble(keys::soundVolume, v); });
    onAssign<bool>(wander, storeBool(keys::wander));
    onAssign<PetKind>(petKind, storeCase(keys::petKind));
    onAssign<PetSize>(petSize, storeCase(keys::petSize));
    onAssign(petIsMoving);
    onAssign<AppearanceMode>(appearanceMode, storeCase(keys::appearanceMode));
    onAssign<std::optional<QString>>(wornDecorationID, [&d](const std::optional<QString>& v) {
        if (v)
            d.setString(keys::wornDecoration, *v);
        else
            d.remove(keys::wornDecoration);
    });
    onAssign<QSet<QString>>(ownedDecorationIDs, [&d](const QSet<QString>& v) {
        QStringList sorted(v.begin(), v.end());
        sorted.sort();
        d.setStringList(keys::ownedDecorations, sorted);
    });
    onAssign<bool>(hasNewDecoration, storeBool(keys::hasNewDecoration));
    onAssign<bool>(hasSeenPetPicker, storeBool(keys::hasSeenPetPicker));
}

QString AppState::makeDayKey(const QDateTime& instant) const
{
    return LocalDate::fromInstant(instant, m_calendar.timeZone()).toString();
}

void AppState::rollOverIfNeeded()
{
    rollOverIfNeeded(m_clock.now());
}

void AppState::rollOverIfNeeded(const QDateTime& now)
{
    const QString key = makeDayKey(now);
    if (key == m_dayKey)
        return;
    // Either way, also when a zone change moves the date back: the day that ends keeps its own
    // count and the day we move to continues from its own, so no stored day shrinks.
    save();
    m_dayKey = key;
    loadDay();
    refreshSeasonTargets();
}

int AppState::currentSlot(const QDateTime& now) const
{
    const QTime local = now.toTimeZone(m_calendar.timeZone()).time();
    return local.hour() * 2 + local.minute() / 30;
}

void AppState::addWorkingSecond()
{
    // One instant for the day and the half-hour, so a second at midnight cannot land on the
    // ending day's slot 0.
    const QDateTime now = m_clock.now();
    rollOverIfNeeded(now);
    todaySeconds = todaySeconds() + 1;
    ++m_unsavedSeconds;
    const quint64 bit = quint64(1) << currentSlot(now);
    if ((todaySlots() & bit) == 0) {
        todaySlots = todaySlots() | bit;
        m_defaults.setInteger(dayEntry(slotsPrefix), static_cast<qint64>(todaySlots()));
    }
    checkSeasonGoals();
    if (m_unsavedSeconds >= secondsPerWrite)
        save();
}

void AppState::removeIdleTail(qint64 seconds)
{
    if (seconds <= 0)
        return;
    todaySeconds = std::max<qint64>(0, todaySeconds() - seconds);
    save();
}

void AppState::save()
{
    m_defaults.setInteger(dayEntry(secondsPrefix), todaySeconds());
    m_unsavedSeconds = 0;
}

void AppState::registerSquish()
{
    rollOverIfNeeded();
    squishCount = squishCount() + 1;
    m_defaults.setInteger(dayEntry(squishPrefix), squishCount());
}

void AppState::applyServerRecord(const LocalDate& day, qint64 seconds, quint64 slots)
{
    rollOverIfNeeded();
    const QString key = day.toString();
    // The service's count is trusted only as far as a day can hold.
    seconds = clampedSeconds(key, seconds);
    if (key == m_dayKey) {
        if (todaySeconds() < seconds) {
            todaySeconds = seconds;
            save();
            checkSeasonGoals();
        }
        if ((slots & ~todaySlots()) != 0) {
            todaySlots = todaySlots() | slots;
            m_defaults.setInteger(dayEntry(slotsPrefix), static_cast<qint64>(todaySlots()));
        }
        return;
    }
    // Day keys sort as text in date order; a day after today has nothing to merge into yet.
    if (key > m_dayKey)
        return;
    const DayRecord stored = storedRecord(key);
    if (stored.seconds >= seconds && (slots & ~stored.slots) == 0)
        return;
    m_defaults.setInteger(secondsPrefix + key, std::max(stored.seconds, seconds));
    m_defaults.setInteger(slotsPrefix + key, static_cast<qint64>(stored.slots | slots));
    recordRevision = recordRevision() + 1;
    // Past days count toward the season goals too.
    refreshSeasonTargets();
}

DayRecord AppState::record(const QDateTime& instant) const
{
    const QString key = makeDayKey(instant);
    if (key == m_dayKey)
        return {todaySeconds(), todaySlots()};
    return storedRecord(key);
}

DayRecord AppState::storedRecord(const QString& key) const
{
    return {clampedSeconds(key, m_defaults.integerValue(secondsPrefix + key).value_or(0)),
        static_cast<quint64>(m_defaults.integerValue(slotsPrefix + key).value_or(0))};
}

qint64 AppState::clampedSeconds(const QString& key, qint64 seconds) const
{
    // A day has 86,400 seconds, an hour more or less on the days the clocks change; a count
    // beyond that (a garbled file, a wrong answer) would overflow the counters built on it.
    const QDate date = QDate::fromString(key, Qt::ISODate);
    const QTimeZone zone = m_calendar.timeZone();
    qint64 length = 24 * 3600;
    if (date.isValid()) {
        const qint64 measured = date.startOfDay(zone).secsTo(date.addDays(1).startOfDay(zone));
        if (measured > 0 && measured <= 2 * 24 * 3600)
            length = measured;
    }
    return std::clamp<qint64>(seconds, 0, length);
}

qint64 AppState::weekSeconds() const
{
    const QDateTime now = m_clock.now();
    const QTimeZone zone = m_calendar.timeZone();
    const QDate today = now.toTimeZone(zone).date();
    if (!today.isValid())
        return todaySeconds();
    const int sinceWeekStart = (today.dayOfWeek() - m_calendar.firstDayOfWeek() + 7) % 7;
    const QDate weekStart = today.addDays(-sinceWeekStart);
    qint64 sum = 0;
    for (int i = 0; i < 7; ++i) {
        const QDateTime dayStart = weekStart.addDays(i).startOfDay(zone);
        if (dayStart.isValid() && dayStart <= now)
            sum += record(dayStart).seconds;
    }
    return sum;
}

QString AppState::format(qint64 seconds)
{
    const qint64 minutes = (seconds % 3600) / 60;
    if (seconds < 3600)
        return QStringLiteral("%1분").arg(minutes);
    return QStringLiteral("%1시간 %2분").arg(seconds / 3600).arg(minutes);
}

void AppState::removeOldRecords()
{
    const QString cutoffKey
        = LocalDate::fromInstant(m_clock.now(), m_calendar.timeZone()).adding(-keptDays).toString();
    for (const QString& key : m_defaults.keys()) {
        for (const QString& prefix : {secondsPrefix, slotsPrefix, squishPrefix}) {
            // Day keys sort as text in date order.
            if (key.startsWith(prefix) && QStringView(key).mid(prefix.size()) < cutoffKey) {
                m_defaults.remove(key);
                break;
            }
        }
    }
}

void AppState::setSeasonGoals(SeasonGoalsHook* goals)
{
    m_seasonGoals = goals;
    refreshSeasonTargets();
}

void AppState::refreshSeasonTargets()
{
    if (m_seasonGoals)
        m_seasonGoals->refreshSeasonTargets(m_clock.now());
}

void AppState::checkSeasonGoals()
{
    if (m_seasonGoals)
        m_seasonGoals->checkSeasonGoals();
}

} // namespace kerplin
