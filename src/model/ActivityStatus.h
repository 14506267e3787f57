#pragma once

#include <QString>

namespace kerplin {

// The measured activity state. It is never stored; the service receives it in capitals.
enum class ActivityStatus { working, resting, away };

// "WORKING", "RESTING" or "AWAY".
QString wireValue(ActivityStatus status);

} // namespace kerplin
