#pragma once

namespace kerplin::testservice {

class Router;
class ServiceState;

// Sign-in and tokens: the browser page of each provider (which approves at once and redirects
// to the app's callback with a code), the PKCE token exchange, the refresh with rotation and
// the logout.
class AuthRoutes
{
public:
    static void install(Router& router, ServiceState& state);
};

} // namespace kerplin::testservice
