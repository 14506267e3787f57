/*
 * Holds faults in the order they were added. `take` serves the first entry whose key equals either
 * the route's pattern key or the request's concrete key, so an earlier entry wins.
 */
#include "FaultTable.h"

#include <algorithm>

namespace kerplin::testservice {

void FaultTable::add(const QString& key, const Fault& fault)
{
    m_faults.append({key, fault});
}

bool FaultTable::has(const QString& routeKey, const QString& requestKey) const
{
    return std::any_of(m_faults.begin(), m_faults.end(),
        [&](const auto& entry) { return entry.first == routeKey || entry.first == requestKey; });
}

std::optional<Fault> FaultTable::take(const QString& routeKey, const QString& requestKey)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        auto& [key, fault] = m_faults[i];
        if (key != routeKey && key != requestKey)
            continue;
        // The copy is taken before the decrement, so the caller sees the count as it was.
        const Fault hit = fault;
        // A fault made with `only(2)` hits two requests and is then removed; a fault with a count
        // of 0 is never removed.
        if (fault.times > 0 && --fault.times == 0)
            m_faults.removeAt(i);
        return hit;
    }
    return std::nullopt;
}

void FaultTable::clear()
{
    m_faults.clear();
}

} // namespace kerplin::testservice
