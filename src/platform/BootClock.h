#pragma once

#include "base/Clock.h"

namespace kerplin {

// The time since the machine started, its sleep included (CLOCK_BOOTTIME), given as the instant
// that long after the epoch. Every process of the machine reads the same value, and no time sync
// or change of the date steps it: a wait that one process starts and another judges is measured
// on it.
class BootClock final : public Clock
{
public:
    QDateTime now() const override;

    static BootClock& shared();
};

} // namespace kerplin
