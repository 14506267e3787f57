/*
 * Defines the three categories declared in FriendsLogging.h; each shows info messages and above
 * unless configured otherwise.
 */
#include "FriendsLogging.h"

namespace kerplin {

Q_LOGGING_CATEGORY(lcFriends, "kerplin.friends", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRealtime, "kerplin.realtime", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSquishes, "kerplin.squishes", QtInfoMsg)

} // namespace kerplin
