#pragma once

#include "Fault.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace kerplin::testservice {

// The faults waiting for their routes. A fault is named "METHOD /path", the path being either
// a route's pattern ("/api/v1/friends/{id}") or one concrete path.
class FaultTable
{
public:
    void add(const QString& key, const Fault& fault);
    bool has(const QString& routeKey, const QString& requestKey) const;
    // The fault for a request, if any; a counted fault is used up by it.
    std::optional<Fault> take(const QString& routeKey, const QString& requestKey);
    void clear();

private:
    QList<QPair<QString, Fault>> m_faults;
};

} // namespace kerplin::testservice
