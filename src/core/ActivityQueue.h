#pragma once

#include "api/ActivityAPI.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace kerplin {

// One stretch of work waiting for the service's acknowledgement.
struct PendingSegment
{
    ActivityAPI::Segment segment;
    // False while the stretch may still grow; true once it can no longer change.
    bool closed = false;

    friend bool operator==(const PendingSegment&, const PendingSegment&) = default;
};

// The stretches of work the service has not acknowledged yet, oldest first, and the rules by
// which idle samples grow them. At most one entry is open, and it is the last one; a new entry
// is always appended. Pure logic: saving and uploading are the owner's.
class ActivityQueue
{
public:
    // Idle seconds from which the user counts as gone: the open stretch ends.
    static constexpr double idleLimitSeconds = 120.0;
    // A jump at least this long between a stretch's end and the next input (no samples in
    // between, as while the computer slept) starts a new stretch.
    static constexpr qint64 gapLimitSeconds = 120;
    // No stretch grows longer: at this length it ends and the next one starts where it ended.
    static constexpr qint64 longestSegmentSeconds = 6 * 3600;

    // Makes the id of each new stretch; a random lower-case UUID unless a test gives another.
    using IdSource = std::function<QString()>;
    static QString randomId();

    explicit ActivityQueue(IdSource newId = randomId);

    const QList<PendingSegment>& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The last entry's stretch while that entry is open.
    std::optional<ActivityAPI::Segment> openSegment() const;

    // Moves the open stretch on by one idle sample taken at `now` (nothing: idle unknown, the
    // user is not here). True when an entry was opened or closed, which the owner saves at once;
    // merely extending the open stretch answers false.
    bool observe(std::optional<double> idleSeconds, const QDateTime& now);
    // Closes the open stretch: marked closed when it has length, removed when it has none. True
    // when there was one. Length is counted as the wire carries instants, in whole seconds: a
    // stretch from 10:00:00.2 to 10:00:00.9 has none, one from 10:00:00.9 to 10:00:01.1 has.
    bool closeOpenSegment();
    // Replaces the entries, every one marked closed (an earlier run can never extend them again)
    // and those without length dropped, since closing drops them.
    void restore(QList<PendingSegment> entries);
    void clear() { m_entries.clear(); }
    // Puts earlier stretches (kept from an earlier sign-in of the same account) before the
    // entries, closed, without those lacking length or already queued.
    void prependClosed(QList<PendingSegment> entries);

    // Drops closed entries that ended before `cutoff`; an open one stays whatever its age.
    void dropClosedEndingBefore(const QDateTime& cutoff);
    // The stretches worth sending among `count` entries from `from` on, in queue order: those
    // whose end lies after their start in whole seconds. Open entries take part like closed
    // ones; a shorter open one waits until it has grown.
    QList<ActivityAPI::Segment> batch(qsizetype from, qsizetype count) const;
    // Takes in the service's answer to a batch: removes every entry whose id is in `rejected`,
    // and every closed entry whose end is the one `sentEnds` holds for its id (an entry that
    // grew or was reopened after sending stays). Matches by id, never by position: the queue
    // may have changed while the answer was on its way. Returns the number removed.
    qsizetype acknowledge(const QSet<QString>& rejected, const QHash<QString, QDateTime>& sentEnds);
    // Removes the closed entries among `ids` (the open one goes again with its later end).
    void dropClosed(const QSet<QString>& ids);

    // The stored form: a JSON array of {"segment": {"clientSegmentId", "start", "end"},
    // "closed"}, instants as seconds since 2001-01-01 00:00:00 UTC with a fraction.
    QByteArray toJson() const { return toJson(m_entries); }
    static QByteArray toJson(const QList<PendingSegment>& entries);
    // Reads the stored form; nothing when any entry lacks a key or has one of the wrong type.
    static std::optional<QList<PendingSegment>> fromJson(const QByteArray& json);

private:
    void open(const QDateTime& at);

    IdSource m_newId;
    QList<PendingSegment> m_entries;
};

} // namespace kerplin
