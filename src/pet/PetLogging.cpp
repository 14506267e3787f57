/*
 * Defines the friends' pets category, with info messages and above shown by default.
 */
#include "PetLogging.h"

namespace kerplin {

Q_LOGGING_CATEGORY(lcFriendPets, "kerplin.friends.pets", QtInfoMsg)

} // namespace kerplin
