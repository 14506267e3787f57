/*
 * Defines the categories the header declares. Each shows info messages and above by default; debug
 * messages appear only when logging rules enable them.
 */
#include "PlatformLogging.h"

namespace kerplin {

Q_LOGGING_CATEGORY(lcInstance, "kerplin.instance", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLaunch, "kerplin.launch", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNotifications, "kerplin.notifications", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSecrets, "kerplin.secrets", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSignals, "kerplin.signals", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSound, "kerplin.sound", QtInfoMsg)

} // namespace kerplin
