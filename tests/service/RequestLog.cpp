/*
 * Keeps logged requests in arrival order as shared entries. append hands back the shared entry, so
 * its holder can still fill in fields such as status after logging. The readers always return
 * copies.
 */
#include "RequestLog.h"

#include <QJsonDocument>

namespace kerplin::testservice {

QJsonObject LoggedRequest::json() const
{
    // A body that is not JSON, or not an object, gives an empty object, because object() of a null
    // document is empty.
    return QJsonDocument::fromJson(body).object();
}

bool LoggedRequest::matches(const QString& key) const
{
    // A key matches either the route pattern, e.g. "GET /api/v1/ws", or the method and concrete
    // path, so a test may use either form.
    return route == key || method + QLatin1Char(' ') + path == key;
}

std::shared_ptr<LoggedRequest> RequestLog::append(LoggedRequest entry)
{
    auto shared = std::make_shared<LoggedRequest>(std::move(entry));
    m_entries.append(shared);
    return shared;
}

QList<LoggedRequest> RequestLog::entries() const
{
    // Copies are taken at call time, so later changes through a shared entry do not show in a list
    // already returned.
    QList<LoggedRequest> copies;
    for (const auto& entry : m_entries)
        copies.append(*entry);
    return copies;
}

QList<LoggedRequest> RequestLog::matching(const QString& key) const
{
    QList<LoggedRequest> found;
    for (const auto& entry : m_entries) {
        if (entry->matches(key))
            found.append(*entry);
    }
    return found;
}

void RequestLog::clear()
{
    m_entries.clear();
}

} // namespace kerplin::testservice
