#pragma once

#include <QtGlobal>

namespace kerplin {

// What one local day holds: the working seconds and the half-hours in which work was seen
// (bit n is half-hour n of the day, n = hour * 2 + minute / 30).
struct DayRecord
{
    qint64 seconds = 0;
    quint64 slots = 0;

    // Whether half-hour `slot` was worked; false for any number outside the 64 bits.
    bool worked(int slot) const { return slot >= 0 && slot < 64 && ((slots >> slot) & 1U) != 0; }

    bool operator==(const DayRecord&) const = default;
};

} // namespace kerplin
