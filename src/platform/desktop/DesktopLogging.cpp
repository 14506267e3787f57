/*
 * Defines the tray category, with messages below info disabled by default.
 */
#include "DesktopLogging.h"

namespace kerplin {

Q_LOGGING_CATEGORY(lcDesktopTray, "kerplin.desktop.tray", QtInfoMsg)

} // namespace kerplin
