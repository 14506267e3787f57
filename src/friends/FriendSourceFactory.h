#pragma once

#include "friends/FriendSource.h"

#include <memory>

namespace kerplin {

class DefaultsStore;

// The friends store's source for this run: the built-in sample friends while the
// "KerplinSampleFriends" switch is on, else the service. Read once, when the store is built.
std::unique_ptr<FriendSource> createFriendSource(const DefaultsStore& defaults);

} // namespace kerplin
