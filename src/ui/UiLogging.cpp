/*
 * Defines the accessibility category, enabled from info messages upward.
 */
#include "UiLogging.h"

namespace kerplin {

Q_LOGGING_CATEGORY(lcAccessibility, "kerplin.accessibility", QtInfoMsg)

} // namespace kerplin
