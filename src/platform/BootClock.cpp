#include "BootClock.h"

#include <time.h>

namespace kerplin {

QDateTime BootClock::now() const
{
    timespec t {};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000, Qt::UTC);
}

BootClock& BootClock::shared()
{
    static BootClock clock;
    return clock;
}

} // namespace kerplin
