#pragma once

namespace kerplin::testservice {

class Router;
class ServiceState;

// The friends list with each friend's presence, hiding and showing a friend again (the user's
// own side only), and ending a friendship (both sides). The list holds the friends in the
// order the friendships were made; it leaves out the ones the user hid unless asked with
// "includeHidden=true". Hiding or showing again what already is so answers 204 all the same;
// an id that names no friend answers 404 "FRIEND_NOT_FOUND".
class FriendRoutes
{
public:
    static void install(Router& router, ServiceState& state);
};

} // namespace kerplin::testservice
