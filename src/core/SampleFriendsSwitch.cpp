/*
 * Reads the sample-friends switch from the defaults store; a missing Boolean there counts as off.
 */
#include "SampleFriendsSwitch.h"

#include "base/DefaultsStore.h"

namespace kerplin {

const QString SampleFriendsSwitch::key = QStringLiteral("KerplinSampleFriends");

bool SampleFriendsSwitch::isOn(const DefaultsStore& defaults)
{
    return defaults.boolValue(key).value_or(false);
}

} // namespace kerplin
