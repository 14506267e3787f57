#pragma once

namespace kerplin::testservice {

class Router;
class ServiceState;

// Today's mate: GET /api/v1/me/today/mate answers {"mate": {"id", "nickname", "petKind",
// "decoration"}} for the friend with the most minutes together today in the user's time zone
// (hidden friends too: the app decides what to show), or {} when there is none.
class MateRoutes
{
public:
    static void install(Router& router, ServiceState& state);
};

} // namespace kerplin::testservice
