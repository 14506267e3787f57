#pragma once

namespace kerplin::testservice {

class Router;
class ServiceState;

// The signed-in user's own profile: read it, change parts of it, make a new invite code.
class MeRoutes
{
public:
    static void install(Router& router, ServiceState& state);
};

} // namespace kerplin::testservice
