#pragma once

namespace kerplin::testservice {

class Router;
class ServiceState;

// Squishes: sending one to a friend (204; 429 "SQUISH_COOLDOWN" with "retryAfterSeconds"
// within the cooldown after the last one to the same friend; 404 "FRIEND_NOT_FOUND"), the
// squishes waiting for the user per sender, and their acknowledgement (204). An
// acknowledgement takes at most 500 ids; ids that are not pending for the user are passed over.
class SquishRoutes
{
public:
    static constexpr int mostIdsPerAck = 500;

    static void install(Router& router, ServiceState& state);
};

} // namespace kerplin::testservice
