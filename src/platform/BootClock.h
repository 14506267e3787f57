#pragma once

#include "base/MonotonicClock.h"

namespace kerplin {

// The time since the machine started, its sleep included (CLOCK_BOOTTIME). Every process of the
// machine reads the same value, and no time sync or change of the date steps it: a wait that
// one process starts and another judges is measured on it.
class BootClock final : public MonotonicClock
{
public:
    std::optional<std::chrono::milliseconds> now() const override;

    // The real clock, the default of the seams that take one.
    static BootClock& system();
};

} // namespace kerplin
