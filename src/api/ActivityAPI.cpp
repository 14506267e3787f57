/*
 * Encodes and decodes the service's activity records and builds the three activity requests:
 * uploading segments, reading the days of a date range, and reading the current week. Each
 * record's decode reads named fields through a JsonReader, and Segment writes the same names back
 * for an upload. Day::slotBits turns the day's slot text into a bit mask.
 */
#include "ActivityAPI.h"

#include <QTextBoundaryFinder>

namespace kerplin::ActivityAPI {

namespace {
// A quint64 holds one bit for each slot, so bits 48 to 63 of the mask are always zero.
constexpr int slotsPerDay = 48;
} // namespace

Segment Segment::decode(const JsonReader& reader)
{
    return {reader.string(QStringLiteral("clientSegmentId")), reader.instant(QStringLiteral("start")),
        reader.instant(QStringLiteral("end"))};
}

JsonWriter Segment::json() const
{
    JsonWriter writer;
    writer.add(QStringLiteral("clientSegmentId"), clientSegmentId)
        .add(QStringLiteral("start"), start)
        .add(QStringLiteral("end"), end);
    return writer;
}

UploadResponse::Rejected UploadResponse::Rejected::decode(const JsonReader& reader)
{
    return {reader.string(QStringLiteral("clientSegmentId")), reader.string(QStringLiteral("reason"))};
}

UploadResponse UploadResponse::decode(const JsonReader& reader)
{
    return {reader.integer(QStringLiteral("accepted")), reader.integer(QStringLiteral("adjusted")),
        reader.decodedList<Rejected>(QStringLiteral("rejected"))};
}

quint64 Day::slotBits() const
{
    // Slots are counted in characters as a reader sees them, so a "1" carrying a combining mark
    // is one slot, and not a worked one.
    quint64 bits = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, slots);
    qsizetype start = 0;
    // The loop stops after 48 characters or at the end of the text. Extra characters are ignored,
    // and a shorter text leaves the remaining slots zero.
    for (int slot = 0; slot < slotsPerDay && start < slots.size(); ++slot) {
        const qsizetype end = finder.toNextBoundary();
        // toNextBoundary gives -1 when no boundary is left.
        if (end < 0)
            break;
        // Example: slots "0110" sets bits 1 and 2, which gives 6. A "1" with a mark attached does
        // not equal "1", so its slot stays zero.
        if (QStringView(slots).sliced(start, end - start) == u"1")
            bits |= quint64(1) << slot;
        start = end;
    }
    return bits;
}

Day Day::decode(const JsonReader& reader)
{
    return {reader.date(QStringLiteral("date")), reader.integer(QStringLiteral("seconds")),
        reader.string(QStringLiteral("slots"))};
}

Days Days::decode(const JsonReader& reader)
{
    return {reader.decodedList<Day>(QStringLiteral("days"))};
}

Week Week::decode(const JsonReader& reader)
{
    return {reader.date(QStringLiteral("weekStart")), reader.integer(QStringLiteral("seconds")),
        reader.integer(QStringLiteral("togetherDays"))};
}

APIRequest<UploadResponse> upload(const QList<Segment>& segments)
{
    QList<JsonWriter> items;
    items.reserve(segments.size());
    for (const Segment& segment : segments)
        items.append(segment.json());
    // All segments go in one authorised POST, as a JSON array under "segments".
    return {APIMethod::post, QStringLiteral("/api/v1/activity/segments"),
        JsonWriter().add(QStringLiteral("segments"), items), true};
}

APIRequest<Days> days(const LocalDate& from, const LocalDate& to)
{
    // The range is sent as the query items "from" and "to", in that order, each written by
    // LocalDate::toString.
    return {APIMethod::get, QStringLiteral("/api/v1/me/days"),
        {{QStringLiteral("from"), from.toString()}, {QStringLiteral("to"), to.toString()}}};
}

APIRequest<Week> currentWeek()
{
    // An authorised GET with no body and no query.
    return {APIMethod::get, QStringLiteral("/api/v1/me/weeks/current")};
}

} // namespace kerplin::ActivityAPI
