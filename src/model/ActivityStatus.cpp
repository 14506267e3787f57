/*
 * Turns a status into its wire text by indexing a table in enumeration order.
 */
#include "ActivityStatus.h"

namespace kerplin {

QString wireValue(ActivityStatus status)
{
    static constexpr const char* wire[] = {"WORKING", "RESTING", "AWAY"};
    return QString::fromLatin1(wire[static_cast<int>(status)]);
}

} // namespace kerplin
