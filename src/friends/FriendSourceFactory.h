#pragma once

#include "friends/FriendSource.h"

#include <memory>

namespace kerplin {

class DefaultsStore;

// The friends store's source for this run: the built-in sample friends while the
// "KerplinSampleFriends" switch is on, else the service. Read once, now.
FriendStore::SourceFactory createFriendSource(const DefaultsStore& defaults);

} // namespace kerplin
