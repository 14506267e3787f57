/*
 * Keeps closed pending segments per account in a map ordered by account id. keep appends to an
 * account's list and marks every entry closed, take removes an account's whole list, and
 * dropEndingBefore prunes old entries. toJson and fromJson store each account's list in
 * ActivityQueue's own stored form under its decimal id.
 */
#include "KeptSegments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kerplin {

qsizetype KeptSegments::size() const
{
    qsizetype count = 0;
    for (const QList<PendingSegment>& entries : m_byAccount)
        count += entries.size();
    return count;
}

void KeptSegments::keep(qint64 accountID, const QList<PendingSegment>& entries)
{
    // Returning before the map lookup keeps an empty list from ever being created for an account.
    if (entries.isEmpty())
        return;
    QList<PendingSegment>& kept = m_byAccount[accountID];
    for (PendingSegment entry : entries) {
        entry.closed = true;
        kept.append(entry);
    }
}

QList<PendingSegment> KeptSegments::take(qint64 accountID)
{
    // An account with nothing kept gives an empty list.
    return m_byAccount.take(accountID);
}

void KeptSegments::dropEndingBefore(const QDateTime& cutoff)
{
    for (auto it = m_byAccount.begin(); it != m_byAccount.end();) {
        it->removeIf([&](const PendingSegment& entry) { return entry.segment.end < cutoff; });
        // Accounts left with no stretches are erased, so accounts() and isEmpty() count only
        // accounts that still hold some.
        it = it->isEmpty() ? m_byAccount.erase(it) : std::next(it);
    }
}

QByteArray KeptSegments::toJson() const
{
    QJsonObject object;
    for (auto it = m_byAccount.cbegin(); it != m_byAccount.cend(); ++it) {
        // Each list goes through ActivityQueue's stored form as bytes and is parsed back to an
        // array so it can sit inside one JSON object.
        object.insert(QString::number(it.key()), QJsonDocument::fromJson(ActivityQueue::toJson(*it)).array());
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<KeptSegments> KeptSegments::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    KeptSegments kept;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        bool isNumber = false;
        const qint64 accountID = it.key().toLongLong(&isNumber);
        // One key that is not a whole number or one value that is not an array rejects the whole
        // document.
        if (!isNumber || !it.value().isArray())
            return std::nullopt;
        const auto entries
            = ActivityQueue::fromJson(QJsonDocument(it.value().toArray()).toJson(QJsonDocument::Compact));
        if (!entries)
            return std::nullopt;
        // keep marks the entries closed again and skips an empty array, so an account stored with
        // no entries is not restored.
        kept.keep(accountID, *entries);
    }
    return kept;
}

} // namespace kerplin
