#include "SquishWindows.h"

#include <algorithm>

namespace kerplin {

SquishWindows::Announcement SquishWindows::add(qint64 friendID, qint64 count, const QDateTime& now)
{
    const auto window = m_windows.find(friendID);
    if (window != m_windows.end()) {
        const qint64 elapsed = window->startedAt.msecsTo(now);
        // A clock set back counts as inside the window; its summary then waits the whole window
        // at most.
        if (elapsed < length.count()) {
            window->extra += count;
            const qint64 left = length.count() - std::max<qint64>(elapsed, 0);
            return {Announcement::Kind::summary, window->extra,
                std::chrono::milliseconds(std::max(left, qint64(shortestDelay.count())))};
        }
    }
    m_windows.insert(friendID, {now, 0});
    return {Announcement::Kind::banner, count, {}};
}

} // namespace kerplin
