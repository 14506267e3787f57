#pragma once

namespace kerplin::testservice {

class Router;
class TestService;

// The control side over HTTP, for scripts that drive kerplin-test-service by hand. Every route
// lies under /_control/, is never logged or faulted, and takes JSON whatever the Content-Type
// says (so `curl -d` works):
//
//   POST   /_control/users                 {"nickname"?, "petKind"?, "timezone"?}
//          -> 201 {"id", "accessToken", "refreshToken", "expiresIn", "inviteCode"}
//   GET    /_control/users/{id}            -> {"user", "presence", "openSockets"}
//   POST   /_control/users/{id}/tokens     -> {"accessToken", "refreshToken", "expiresIn"}
//   POST   /_control/users/{id}/revoke     -> 204, every token of the user stops working
//   POST   /_control/users/{id}/frames     {"type", "data"} or {"raw", "binary"?} -> {"reached"}
//   GET    /_control/users/{id}/frames     -> {"frames": [frames the user's sockets sent]}
//   POST   /_control/users/{id}/close      {"code", "reason"?} -> {"reached"}
//   PUT    /_control/users/{id}/working    {"working": bool, "status"?: "RESTING" or "AWAY"}
//          -> {"presence"}; a stretch that ends is kept as the user's activity
//   POST   /_control/users/{id}/squishes   {"to": id} -> 201 {"squishId"}, or the app's answers
//                                           429 "SQUISH_COOLDOWN" and 404 "FRIEND_NOT_FOUND"
//   POST   /_control/friendships           {"a": id, "b": id} -> {"made": false when already friends}
//   PUT    /_control/sign-in-user          {"id": id or null} -> 204
//   PUT    /_control/settings              {"accessTokenLifetime"?, "tokenExpiringLead"?,
//                                           "squishCooldownSeconds"?} -> 204
//   GET    /_control/clock                 -> {"now"}
//   PUT    /_control/clock                 {"now"?, "advanceSeconds"?} -> {"now"}
//   POST   /_control/faults                {"method", "path", "status"?, "code"?, "message"?,
//                                           "retryAfterSeconds"?, "rawBody"?, "delayMs"?,
//                                           "drop"?, "hang"?, "times"?} -> 204; "hang" holds
//                                           the request unanswered until the client gives up
//   DELETE /_control/faults                -> 204
//   POST   /_control/rejected-segments     {"ids": [...], "reason"?} -> 204
//   GET    /_control/requests              -> {"requests": [{"method", "path", "query",
//                                              "headers", "body", "route", "status", "dropped",
//                                              "receivedAt"}]}
//   DELETE /_control/requests              -> 204
//   GET    /_control/counts                -> {"counts": {"METHOD /route": n}}
class ControlRoutes
{
public:
    static void install(Router& router, TestService& service);
};

} // namespace kerplin::testservice
