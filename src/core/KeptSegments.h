#pragma once

#include "core/ActivityQueue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>

#include <optional>

namespace kerplin {

// Stretches of work of accounts that were signed out without asking (the service refused their
// tokens), each kept under its account's id until that account signs in again. Pure logic:
// storing is the owner's.
class KeptSegments
{
public:
    bool isEmpty() const { return m_byAccount.isEmpty(); }
    // The accounts with stretches kept.
    QList<qint64> accounts() const { return m_byAccount.keys(); }
    qsizetype size() const;

    // Adds `entries` (closed, oldest first) after what `accountID` already has kept.
    void keep(qint64 accountID, const QList<PendingSegment>& entries);
    // Removes and returns what `accountID` has kept.
    QList<PendingSegment> take(qint64 accountID);
    // Drops stretches that ended before `cutoff`, and accounts left with none.
    void dropEndingBefore(const QDateTime& cutoff);

    // The stored form: a JSON object from each account's id in decimal to its stretches in the
    // queue's own stored form (see ActivityQueue::toJson).
    QByteArray toJson() const;
    // Nothing when `json` is not that form.
    static std::optional<KeptSegments> fromJson(const QByteArray& json);

private:
    QMap<qint64, QList<PendingSegment>> m_byAccount;
};

} // namespace kerplin
