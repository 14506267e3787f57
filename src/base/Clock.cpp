/*
 * Supplies the one system clock, built on first use and shared by every caller.
 */
#include "Clock.h"

namespace kerplin {

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace kerplin
