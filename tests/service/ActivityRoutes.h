#pragma once

namespace kerplin::testservice {

class Router;
class ServiceState;

// Activity upload and the records made of it: the days (seconds and half-hour slots in the
// user's time zone) and the current week, which starts on Monday.
//
// An upload answers {"accepted", "adjusted", "rejected"}: "accepted" counts the segments stored
// (adjusted ones included), "adjusted" those whose end lay more than five minutes ahead of the
// service's clock and was cut back to now, and "rejected" lists, with a reason, the segments
// not stored: ids marked for rejection, ends not after their starts, segments lying wholly in
// the future. A malformed request (more than 200 segments, a missing field, an instant without
// a zone) is refused whole with 400 "INVALID_INPUT"; so is, on a strict service, a request
// holding a segment whose end is not after its start.
class ActivityRoutes
{
public:
    static constexpr int mostSegmentsPerUpload = 200;
    static constexpr int futureToleranceSeconds = 300;
    static constexpr int longestDayRange = 400;

    static void install(Router& router, ServiceState& state);
};

} // namespace kerplin::testservice
