/*
 * Defines the kerplin.tray category, with messages below info level off unless enabled.
 */
#include "PopoverLogging.h"

namespace kerplin {

Q_LOGGING_CATEGORY(lcTray, "kerplin.tray", QtInfoMsg)

} // namespace kerplin
