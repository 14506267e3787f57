#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in PetLogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.friends.pets: friends' pets on the desktop, their windows and the director above
Q_DECLARE_LOGGING_CATEGORY(lcFriendPets)

} // namespace kerplin
