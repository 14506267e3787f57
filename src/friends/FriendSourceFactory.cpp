#include "FriendSourceFactory.h"

#include "core/SampleFriendsSwitch.h"
#include "friends/SampleFriendSource.h"
#include "friends/ServiceFriendSource.h"

namespace kerplin {

std::unique_ptr<FriendSource> createFriendSource(const DefaultsStore& defaults)
{
    if (SampleFriendsSwitch::isOn(defaults))
        return std::make_unique<SampleFriendSource>();
    return std::make_unique<ServiceFriendSource>();
}

} // namespace kerplin
