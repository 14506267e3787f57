#include "BootClock.h"

#include <time.h>

namespace kerplin {

std::optional<std::chrono::milliseconds> BootClock::now() const
{
    timespec t {};
    // Fails only on a kernel without the clock (before Linux 2.6.39).
    if (::clock_gettime(CLOCK_BOOTTIME, &t) != 0)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
}

BootClock& BootClock::system()
{
    static BootClock clock;
    return clock;
}

} // namespace kerplin
