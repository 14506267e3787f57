#pragma once

namespace kerplin::testservice {

class Router;
class ServiceState;

// The presence heartbeat over HTTP and the chosen status icon.
class PresenceRoutes
{
public:
    static void install(Router& router, ServiceState& state);
};

} // namespace kerplin::testservice
