/*
 * Defines kerplin.urls, whose debug messages stay off unless enabled.
 */
#include "AppLogging.h"

namespace kerplin {

Q_LOGGING_CATEGORY(lcUrls, "kerplin.urls", QtInfoMsg)

} // namespace kerplin
