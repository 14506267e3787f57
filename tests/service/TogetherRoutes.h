#pragma once

namespace kerplin::testservice {

class Router;
class ServiceState;

// The days a user worked at the same time as one friend: GET /api/v1/friends/{id}/together
// with "weeks" (1 to 53, 17 when absent) covers the last 7 x weeks days up to today in the
// user's time zone, so that a calendar of that many week columns is filled whatever the weekday.
// It answers {"from", "to", "days": [{"date", "minutes"}], "totalDays"}, listing only days with
// a whole minute together.
class TogetherRoutes
{
public:
    static constexpr int defaultWeeks = 17;
    static constexpr int mostWeeks = 53;

    static void install(Router& router, ServiceState& state);
};

} // namespace kerplin::testservice
