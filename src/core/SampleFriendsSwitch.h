#pragma once

#include <QString>

namespace kerplin {

class DefaultsStore;

// The settings switch that fills the friends list with built-in sample friends and counts the
// user as signed in without tokens. The application only reads it; a person sets it by hand.
class SampleFriendsSwitch
{
public:
    static const QString key;

    // Read afresh each time: off when absent or not a Boolean.
    static bool isOn(const DefaultsStore& defaults);
};

} // namespace kerplin
