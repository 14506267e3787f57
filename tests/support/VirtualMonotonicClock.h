#pragma once

#include "base/MonotonicClock.h"

namespace kerplin::test {

// A monotonic clock that moves only when told to, and can be made unreadable.
class VirtualMonotonicClock final : public MonotonicClock
{
public:
    explicit VirtualMonotonicClock(std::chrono::milliseconds start = std::chrono::hours(30))
        : m_now(start)
    { }
    std::optional<std::chrono::milliseconds> now() const override
    {
        return m_readable ? std::optional(m_now) : std::nullopt;
    }
    void advance(std::chrono::milliseconds by) { m_now += by; }
    void setReadable(bool readable) { m_readable = readable; }

private:
    std::chrono::milliseconds m_now;
    bool m_readable = true;
};

} // namespace kerplin::test
