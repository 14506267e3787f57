/*
 * Defines the core layer's logging categories, each enabled from info up by default, so debug
 * output stays off.
 */
#include "CoreLogging.h"

namespace kerplin {

Q_LOGGING_CATEGORY(lcActivity, "kerplin.activity", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPresence, "kerplin.presence", QtInfoMsg)
Q_LOGGING_CATEGORY(lcProfile, "kerplin.profile", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSession, "kerplin.session", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTermination, "kerplin.termination", QtInfoMsg)

} // namespace kerplin
