#pragma once

#include <optional>

namespace kerplin {

// How long the user has left the keyboard and pointer alone.
class IdleTimeSource
{
public:
    virtual ~IdleTimeSource() = default;

    // Seconds since the user's last input, or nothing when this source cannot tell (no display,
    // no answer from the compositor). Callers count "nothing" as away: time we cannot see is
    // never credited as work. Cheap and non-blocking; meant to be read about once a second.
    virtual std::optional<double> idleSeconds() = 0;
};

// The source of a session where nothing can tell the idle time.
class UnavailableIdleTimeSource final : public IdleTimeSource
{
public:
    std::optional<double> idleSeconds() override { return std::nullopt; }
};

} // namespace kerplin
