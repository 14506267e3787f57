#pragma once

#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "base/DefaultsStore.h"
#include "core/AppState.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace kerplin::test {

// An application state over its own settings file, a clock that moves only when told and a
// calendar whose zone and first weekday the test sets. Times are given in the calendar's zone.
struct StateFixture
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Kerplin.json"));
    std::unique_ptr<DefaultsStore> defaults = std::make_unique<DefaultsStore>(path);
    VirtualCalendar calendar {QTimeZone(9 * 3600)};
    VirtualClock clock {at(QDate(2026, 1, 7), QTime(9, 0))};

    QDateTime at(QDate date, QTime time) const { return QDateTime(date, time, calendar.timeZone()); }
    void setNow(QDate date, QTime time) { clock.set(at(date, time)); }

    std::unique_ptr<AppState> makeState() { return std::make_unique<AppState>(*defaults, clock, calendar); }

    // Replaces the settings file with `json` (an object) and reopens the store on it.
    void writeSettings(const QByteArray& json)
    {
        defaults.reset();
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(json);
        file.close();
        defaults = std::make_unique<DefaultsStore>(path);
    }

    // The settings file as written, so tests see the stored JSON types.
    QJsonObject storedJson() const
    {
        defaults->sync();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    qint64 stored(const QString& key) const { return defaults->integerValue(key).value_or(-1); }
};

} // namespace kerplin::test
