#pragma once

#include <chrono>
#include <optional>

namespace kerplin {

// A clock that only runs forward, read as the time since its origin. Unlike the wall clock
// (Clock), no time sync or change of the date steps it, so a wait measured on it is the time
// that passed.
class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    // The time since the clock's origin; nothing when it can't be read.
    virtual std::optional<std::chrono::milliseconds> now() const = 0;
};

} // namespace kerplin
