#pragma once

#include "api/APIRequest.h"
#include "api/JsonReader.h"
#include "api/JsonWriter.h"
#include "api/LocalDate.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kerplin::ActivityAPI {

// One stretch of work as the client reports it. A still-open stretch is sent again under the
// same id with a later end; nothing else of it ever changes.
struct Segment
{
    // A random UUID, lower-cased.
    QString clientSegmentId;
    QDateTime start;
    QDateTime end;

    static Segment decode(const JsonReader& reader);
    // {"clientSegmentId", "start", "end"}, the instants in whole seconds.
    JsonWriter json() const;

    friend bool operator==(const Segment&, const Segment&) = default;
};

struct UploadResponse
{
    struct Rejected
    {
        QString clientSegmentId;
        // The service's own words; nothing reads them.
        QString reason;

        static Rejected decode(const JsonReader& reader);
        friend bool operator==(const Rejected&, const Rejected&) = default;
    };

    qint64 accepted = 0;
    qint64 adjusted = 0;
    // Empty when the service took every segment; never absent.
    QList<Rejected> rejected;

    static UploadResponse decode(const JsonReader& reader);
    friend bool operator==(const UploadResponse&, const UploadResponse&) = default;
};

// One day of the user's own record on the service.
struct Day
{
    LocalDate date;
    qint64 seconds = 0;
    // One character per half hour from midnight, "1" where there was work.
    QString slots;

    // The worked half hours of the day: bit n for the n-th of the first 48 characters of
    // `slots` (as the reader sees them) that is exactly "1". Bits 48 to 63 are always clear.
    quint64 slotBits() const;

    static Day decode(const JsonReader& reader);
    friend bool operator==(const Day&, const Day&) = default;
};

struct Days
{
    // Days without a record may be missing.
    QList<Day> days;

    static Days decode(const JsonReader& reader);
    friend bool operator==(const Days&, const Days&) = default;
};

struct Week
{
    LocalDate weekStart;
    qint64 seconds = 0;
    // Days of this week spent working together with a friend.
    qint64 togetherDays = 0;

    static Week decode(const JsonReader& reader);
    friend bool operator==(const Week&, const Week&) = default;
};

// POST /api/v1/activity/segments with {"segments": [...]} in the given order.
APIRequest<UploadResponse> upload(const QList<Segment>& segments);
// GET /api/v1/me/days?from=yyyy-mm-dd&to=yyyy-mm-dd; the order of the dates is not checked.
APIRequest<Days> days(const LocalDate& from, const LocalDate& to);
// GET /api/v1/me/weeks/current.
APIRequest<Week> currentWeek();

} // namespace kerplin::ActivityAPI
