#include "SquishWindows.h"

#include <algorithm>

namespace kerplin {

bool SquishWindows::isOpen(qint64 friendID, const QDateTime& now) const
{
    const auto window = m_windows.constFind(friendID);
    return window != m_windows.cend() && window->startedAt.msecsTo(now) < length.count();
}

SquishWindows::Announcement SquishWindows::add(qint64 friendID, qint64 count, const QDateTime& now)
{
    const auto window = m_windows.find(friendID);
    if (window != m_windows.end()) {
        const qint64 elapsed = window->startedAt.msecsTo(now);
        // A clock set back counts as inside the window; its summary then waits the whole window
        // at most.
        if (isOpen(friendID, now)) {
            window->extra += count;
            const qint64 left = length.count() - std::max<qint64>(elapsed, 0);
            return {Announcement::Kind::summary, window->extra,
                std::chrono::milliseconds(std::max(left, qint64(shortestDelay.count())))};
        }
    }
    if (window == m_windows.end() && m_windows.size() >= m_sweepAt)
        dropEnded(now);
    m_windows.insert(friendID, {now, 0});
    return {Announcement::Kind::banner, count, {}};
}

void SquishWindows::dropEnded(const QDateTime& now)
{
    // A window that began in the future (the clock was set back) has not ended: it is kept.
    m_windows.removeIf([&](const QHash<qint64, Window>::iterator it) {
        return it->startedAt.msecsTo(now) >= length.count();
    });
    m_sweepAt = std::max<qsizetype>(64, m_windows.size() * 2);
}

} // namespace kerplin
