/*
 * Holds the stretches of work not yet acknowledged, oldest first, and grows them from idle
 * samples. observe() turns each sample into the instant of last input and opens, extends, splits
 * or closes the last entry, the only one that can be open. restore() and prependClosed() bring in
 * stored or kept stretches, all closed, and never disturb the open entry's place at the end.
 * batch() and acknowledge() serve an uploader that matches answers by id. toJson() and fromJson()
 * write and read the stored form.
 */
#include "ActivityQueue.h"

#include "api/APICoding.h"
#include "api/DecodingError.h"
#include "api/JsonReader.h"
#include "api/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace kerplin {

namespace {

// The instant as the wire carries it: whole seconds, the fraction cut off.
qint64 wireSeconds(const QDateTime& instant)
{
    const qint64 ms = instant.toMSecsSinceEpoch();
    // Rounds toward the earlier second on both sides of the epoch: 1500 ms gives 1, and -1500 ms
    // gives -((1500 + 999) / 1000) = -2.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Whether the stretch has a length on the wire: a shorter one would go out with its start
// equal to its end, which the service may refuse together with the rest of its batch.
bool hasLength(const ActivityAPI::Segment& segment)
{
    return wireSeconds(segment.end) > wireSeconds(segment.start);
}

QDateTime storedInstant(const JsonReader& reader, const QString& key)
{
    // A missing or non-numeric key, or an unreadable date, surfaces as DecodingError, which
    // fromJson turns into nothing.
    const auto instant = APICoding::fromReferenceSeconds(reader.number(key));
    if (!instant)
        throw DecodingError::notADate(key);
    return *instant;
}

} // namespace

QString ActivityQueue::randomId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

ActivityQueue::ActivityQueue(IdSource newId)
    : m_newId(std::move(newId))
{ }

std::optional<ActivityAPI::Segment> ActivityQueue::openSegment() const
{
    if (m_entries.isEmpty() || m_entries.last().closed)
        return std::nullopt;
    return m_entries.last().segment;
}

void ActivityQueue::open(const QDateTime& at)
{
    // A new entry starts and ends at the same instant, so it has no length until a later sample
    // extends it; closing it before then removes it.
    m_entries.append({{m_newId(), at, at}, false});
}

bool ActivityQueue::closeOpenSegment()
{
    if (!openSegment())
        return false;
    if (hasLength(m_entries.last().segment))
        m_entries.last().closed = true;
    else
        m_entries.removeLast();
    return true;
}

bool ActivityQueue::observe(std::optional<double> idleSeconds, const QDateTime& now)
{
    // NaN, infinity and an idle time of exactly 120.0 all count as the user being gone.
    if (!idleSeconds || !std::isfinite(*idleSeconds) || *idleSeconds >= idleLimitSeconds)
        return closeOpenSegment();

    // Negative idle is clamped to zero. For example, at 10:05:00 with 3.4 idle seconds, the last
    // input was at 10:04:56.600.
    const QDateTime lastInput = now.addMSecs(-std::llround(std::max(0.0, *idleSeconds) * 1000.0));
    const std::optional<ActivityAPI::Segment> current = openSegment();
    if (!current) {
        open(lastInput);
        return true;
    }
    // The gap is judged before extending: a pause with samples all along (idle below the limit)
    // is bridged, a jump without samples is not.
    if (current->end.secsTo(lastInput) >= gapLimitSeconds) {
        closeOpenSegment();
        open(lastInput);
        return true;
    }
    // While the user stays idle, each sample yields the same last input, so nothing changes and
    // nothing needs saving.
    if (lastInput <= current->end)
        return false;
    m_entries.last().segment.end = lastInput;
    // After 21600 seconds the stretch is closed, and it always has length by then, so it is kept
    // rather than dropped.
    if (current->start.secsTo(lastInput) >= longestSegmentSeconds) {
        // The next stretch starts at the very instant this one ends.
        closeOpenSegment();
        open(lastInput);
        return true;
    }
    return false;
}

void ActivityQueue::restore(QList<PendingSegment> entries)
{
    entries.removeIf([](const PendingSegment& entry) { return !hasLength(entry.segment); });
    for (PendingSegment& entry : entries)
        entry.closed = true;
    m_entries = std::move(entries);
}

void ActivityQueue::prependClosed(QList<PendingSegment> entries)
{
    // Only ids already in the queue count as duplicates; repeats within `entries` itself all stay.
    entries.removeIf([this](const PendingSegment& entry) {
        return !hasLength(entry.segment)
            || std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const PendingSegment& held) {
                   return held.segment.clientSegmentId == entry.segment.clientSegmentId;
               });
    });
    for (PendingSegment& entry : entries)
        entry.closed = true;
    // The prepended entries are all closed, so an open entry remains last.
    m_entries = entries + m_entries;
}

void ActivityQueue::dropClosedEndingBefore(const QDateTime& cutoff)
{
    m_entries.removeIf(
        [&](const PendingSegment& entry) { return entry.closed && entry.segment.end < cutoff; });
}

QList<ActivityAPI::Segment> ActivityQueue::batch(qsizetype from, qsizetype count) const
{
    QList<ActivityAPI::Segment> segments;
    // Windows past the end or before zero are clipped, so a short or out-of-range window gives
    // fewer stretches or none.
    const qsizetype end = std::min(m_entries.size(), from + count);
    for (qsizetype i = std::max<qsizetype>(0, from); i < end; ++i) {
        if (hasLength(m_entries[i].segment))
            segments.append(m_entries[i].segment);
    }
    return segments;
}

qsizetype ActivityQueue::acknowledge(const QSet<QString>& rejected, const QHash<QString, QDateTime>& sentEnds)
{
    // removeIf returns how many it removed, which the caller uses to pull its window back.
    return m_entries.removeIf([&](const PendingSegment& entry) {
        const QString& id = entry.segment.clientSegmentId;
        if (rejected.contains(id))
            return true;
        const auto sent = sentEnds.constFind(id);
        // An open entry is removed only when rejected. An entry that grew after sending has a
        // later end and fails this comparison.
        return entry.closed && sent != sentEnds.cend() && *sent == entry.segment.end;
    });
}

void ActivityQueue::dropClosed(const QSet<QString>& ids)
{
    m_entries.removeIf([&](const PendingSegment& entry) {
        return entry.closed && ids.contains(entry.segment.clientSegmentId);
    });
}

QByteArray ActivityQueue::toJson(const QList<PendingSegment>& entries)
{
    QList<JsonWriter> items;
    for (const PendingSegment& entry : entries) {
        const ActivityAPI::Segment& s = entry.segment;
        JsonWriter segment;
        segment.add(QStringLiteral("clientSegmentId"), s.clientSegmentId)
            .add(QStringLiteral("start"), APICoding::referenceSeconds(s.start))
            .add(QStringLiteral("end"), APICoding::referenceSeconds(s.end));
        JsonWriter item;
        item.add(QStringLiteral("segment"), segment).add(QStringLiteral("closed"), entry.closed);
        items.append(item);
    }
    return JsonWriter::encode(items);
}

std::optional<QList<PendingSegment>> ActivityQueue::fromJson(const QByteArray& json)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Any parse error, non-array root or non-object element rejects the whole store; no partial
    // list is returned.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<PendingSegment> entries;
    try {
        for (const QJsonValue& value : document.array()) {
            if (!value.isObject())
                return std::nullopt;
            const JsonReader item(value.toObject());
            const JsonReader segment = item.record(QStringLiteral("segment"));
            PendingSegment entry;
            entry.segment.clientSegmentId = segment.string(QStringLiteral("clientSegmentId"));
            entry.segment.start = storedInstant(segment, QStringLiteral("start"));
            entry.segment.end = storedInstant(segment, QStringLiteral("end"));
            entry.closed = item.boolean(QStringLiteral("closed"));
            entries.append(entry);
        }
    } catch (const DecodingError&) {
        return std::nullopt;
    }
    return entries;
}

} // namespace kerplin
