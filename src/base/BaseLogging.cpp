/*
 * Defines the settings logging category, which shows info and above by default.
 */
#include "BaseLogging.h"

namespace kerplin {

Q_LOGGING_CATEGORY(lcSettings, "kerplin.settings", QtInfoMsg)

} // namespace kerplin
