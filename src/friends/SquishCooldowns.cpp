/*
 * Keeps one end time per friend id; a new end replaces the stored one only when later, and an end
 * is removed once a check at or after it runs.
 */
#include "SquishCooldowns.h"

#include <algorithm>

namespace kerplin {

// Absent gives 0; -5 gives 0 and 90'000 gives 86'400.
qint64 SquishCooldowns::clampedRetryAfter(std::optional<qint64> seconds)
{
    return std::clamp<qint64>(seconds.value_or(0), 0, longestSeconds);
}

bool SquishCooldowns::extend(const QString& id, const QDateTime& until)
{
    const auto current = m_until.constFind(id);
    if (current != m_until.constEnd() && until <= *current)
        return false;
    m_until.insert(id, until);
    return true;
}

bool SquishCooldowns::expireIfDue(const QString& id, const QDateTime& now)
{
    const auto current = m_until.constFind(id);
    if (current == m_until.constEnd() || *current > now)
        return false;
    m_until.remove(id);
    return true;
}

std::optional<QDateTime> SquishCooldowns::end(const QString& id) const
{
    const auto current = m_until.constFind(id);
    if (current == m_until.constEnd())
        return std::nullopt;
    return *current;
}

} // namespace kerplin
