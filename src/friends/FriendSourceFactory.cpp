/*
 * Reads the sample-friends switch and returns a factory rather than a source, because a source is
 * built over the store that is still being constructed.
 */
#include "FriendSourceFactory.h"

#include "core/SampleFriendsSwitch.h"
#include "friends/SampleFriendSource.h"
#include "friends/ServiceFriendSource.h"

namespace kerplin {

FriendStore::SourceFactory createFriendSource(const DefaultsStore& defaults)
{
    // The switch is read only here; a later change does not affect the returned factory.
    if (SampleFriendsSwitch::isOn(defaults)) {
        return [](FriendStore& store, const FriendStore::Services& services) {
            return std::make_unique<SampleFriendSource>(store, services);
        };
    }
    return [](FriendStore& store, const FriendStore::Services& services) {
        return std::make_unique<ServiceFriendSource>(store, services);
    };
}

} // namespace kerplin
