#pragma once

#include <QLoggingCategory>

namespace kerplin {

// This layer's logging categories, each defined once in FriendsLogging.cpp. A category that layers
// above use too is declared in the lowest layer that uses it; they include this header.

// kerplin.friends: the friends list, squishes sent, hiding, invites
Q_DECLARE_LOGGING_CATEGORY(lcFriends)
// kerplin.realtime: the live connection: opens, closes, back-off, token renewals
Q_DECLARE_LOGGING_CATEGORY(lcRealtime)
// kerplin.squishes: squishes received, their senders and their banners
Q_DECLARE_LOGGING_CATEGORY(lcSquishes)

} // namespace kerplin
