/*
 * Defines the kerplin.tokens category, logging info and above by default.
 */
#include "APILogging.h"

namespace kerplin {

Q_LOGGING_CATEGORY(lcTokens, "kerplin.tokens", QtInfoMsg)

} // namespace kerplin
