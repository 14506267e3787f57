#include "DayLedger.h"

#include "api/LocalDate.h"
#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/UserCalendar.h"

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

// Assigns `value` unless `field` already holds it.
template <typename T>
void follow(Published<T>& field, T value)
{
    if (field() != value)
        field = std::move(value);
}

} // namespace

DayLedger::DayLedger(DefaultsStore& defaults, Clock& clock, UserCalendar& calendar, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_calendar(calendar)
{
    dayKey = makeDayKey(m_clock.now());
    connect(&m_defaults, &DefaultsStore::changedOnDisk, this, &DayLedger::takeOutsideEdits);
    loadDay();
    removeOldRecords();
}

void DayLedger::loadDay()
{
    todaySeconds = clampedSeconds(dayKey(), m_defaults.integerValue(dayEntry(secondsPrefix)).value_or(0));
    todaySlots = static_cast<quint64>(m_defaults.integerValue(dayEntry(slotsPrefix)).value_or(0));
    squishCount = m_defaults.integerValue(dayEntry(squishPrefix)).value_or(0);
}

void DayLedger::takeOutsideEdits(const QStringList& keys)
{
    // The day entries are read against the current day, which may have turned since the last
    // credited second. The file already holds what is taken in: nothing here writes it back.
    rollOverIfNeeded();
    if (keys.contains(dayEntry(secondsPrefix))) {
        follow(todaySeconds,
            clampedSeconds(dayKey(), m_defaults.integerValue(dayEntry(secondsPrefix)).value_or(0)));
        m_unsavedSeconds = 0;
    }
    if (keys.contains(dayEntry(slotsPrefix)))
        follow(todaySlots, static_cast<quint64>(m_defaults.integerValue(dayEntry(slotsPrefix)).value_or(0)));
    if (keys.contains(dayEntry(squishPrefix)))
        follow(squishCount, m_defaults.integerValue(dayEntry(squishPrefix)).value_or(0));
    const bool pastDayChanged = std::any_of(keys.begin(), keys.end(), [this](const QString& key) {
        return (key.startsWith(secondsPrefix) || key.startsWith(slotsPrefix)) && !key.endsWith(dayKey());
    });
    if (pastDayChanged) {
        recordRevision = recordRevision() + 1;
        Q_EMIT daysChanged(m_clock.now());
    }
}

QString DayLedger::makeDayKey(const QDateTime& instant) const
{
    return LocalDate::fromInstant(instant, m_calendar.timeZone()).toString();
}

void DayLedger::rollOverIfNeeded()
{
    rollOverIfNeeded(m_clock.now());
}

void DayLedger::rollOverIfNeeded(const QDateTime& now)
{
    const QString key = makeDayKey(now);
    if (key == dayKey())
        return;
    // Either way, also when a zone change moves the date back: the day that ends keeps its own
    // count and the day we move to continues from its own, so no stored day shrinks.
    save();
    dayKey = key;
    loadDay();
    Q_EMIT daysChanged(now);
}

int DayLedger::currentSlot(const QDateTime& now) const
{
    const QTime local = now.toTimeZone(m_calendar.timeZone()).time();
    return local.hour() * 2 + local.minute() / 30;
}

void DayLedger::addWorkingSecond()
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
    Q_EMIT todaySecondsRose();
    if (m_unsavedSeconds >= secondsPerWrite)
        save();
}

void DayLedger::removeIdleTail(qint64 seconds)
{
    if (seconds <= 0)
        return;
    todaySeconds = std::max<qint64>(0, todaySeconds() - seconds);
    save();
}

void DayLedger::save()
{
    m_defaults.setInteger(dayEntry(secondsPrefix), todaySeconds());
    m_unsavedSeconds = 0;
}

void DayLedger::registerSquish()
{
    rollOverIfNeeded();
    squishCount = squishCount() + 1;
    m_defaults.setInteger(dayEntry(squishPrefix), squishCount());
}

void DayLedger::applyServerRecord(const LocalDate& day, qint64 seconds, quint64 slots)
{
    rollOverIfNeeded();
    const QString key = day.toString();
    // The service's count is trusted only as far as a day can hold.
    seconds = clampedSeconds(key, seconds);
    if (key == dayKey()) {
        if (todaySeconds() < seconds) {
            todaySeconds = seconds;
            save();
            Q_EMIT todaySecondsRose();
        }
        if ((slots & ~todaySlots()) != 0) {
            todaySlots = todaySlots() | slots;
            m_defaults.setInteger(dayEntry(slotsPrefix), static_cast<qint64>(todaySlots()));
        }
        return;
    }
    // Day keys sort as text in date order; a day after today has nothing to merge into yet.
    if (key > dayKey())
        return;
    const DayRecord stored = storedRecord(key);
    if (stored.seconds >= seconds && (slots & ~stored.slots) == 0)
        return;
    m_defaults.setInteger(secondsPrefix + key, std::max(stored.seconds, seconds));
    m_defaults.setInteger(slotsPrefix + key, static_cast<qint64>(stored.slots | slots));
    recordRevision = recordRevision() + 1;
    Q_EMIT daysChanged(m_clock.now());
}

DayRecord DayLedger::record(const QDateTime& instant) const
{
    const QString key = makeDayKey(instant);
    if (key == dayKey())
        return {todaySeconds(), todaySlots()};
    return storedRecord(key);
}

DayRecord DayLedger::storedRecord(const QString& key) const
{
    return {clampedSeconds(key, m_defaults.integerValue(secondsPrefix + key).value_or(0)),
        static_cast<quint64>(m_defaults.integerValue(slotsPrefix + key).value_or(0))};
}

qint64 DayLedger::clampedSeconds(const QString& key, qint64 seconds) const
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

qint64 DayLedger::weekSeconds() const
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

void DayLedger::removeOldRecords()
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

} // namespace kerplin
