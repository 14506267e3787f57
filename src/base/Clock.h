#pragma once

#include <QDateTime>

namespace kerplin {

// Wall-clock time. Gaps measured with it include time the computer slept, which the activity
// rules depend on; a monotonic clock would hide them.
class Clock
{
public:
    virtual ~Clock() = default;
    // The current instant, in UTC.
    virtual QDateTime now() const = 0;

    // The process-wide real clock.
    static Clock& system();
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace kerplin
