#pragma once

namespace kerplin::testservice {

class Router;
class ServiceState;

// Joining by invite code: POST /api/v1/friends {"inviteCode"} makes the code's owner a friend
// and answers {"id", "nickname", "petKind"} of that friend, 201 for a new friendship and 200
// when the two were friends already. The code is matched without regard to case or white
// space around it. A code that nobody holds answers 404 "INVITE_NOT_FOUND", the user's own
// code 400 "CANNOT_ADD_SELF", both with a message for the user.
class InviteRoutes
{
public:
    static void install(Router& router, ServiceState& state);
};

} // namespace kerplin::testservice
