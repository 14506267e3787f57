/*
 * Serves presence over HTTP. The heartbeat reads status and icon through Heartbeat::read and
 * passes them to ServiceState. The status icon route takes a known icon or null. Both answer with
 * no content when they succeed.
 */
#include "PresenceRoutes.h"

#include "Heartbeat.h"
#include "Router.h"
#include "ServiceState.h"
#include "WireFormat.h"

namespace kerplin::testservice {

namespace {
ApiReply heartbeat(ServiceState& state, const ApiRequest& request)
{
    InputReader input(request.body);
    const auto report = Heartbeat::read(input);
    if (!report)
        return input.failure();
    state.reportPresence(request.userId, report->status, report->icon);
    return ApiReply::noContent();
}

ApiReply setStatusIcon(ServiceState& state, const ApiRequest& request)
{
    InputReader input(request.body);
    // nullopt here means either an error or an explicit null. After the ok check only the null
    // case remains, and it passes on to setStatusIcon as nullopt.
    const auto icon = input.requiredNullableString(QStringLiteral("icon"));
    if (icon && !wire::isStatusIcon(*icon))
        input.fail(QStringLiteral("icon"), QStringLiteral("not a status icon"));
    if (!input.ok())
        return input.failure();
    state.setStatusIcon(request.userId, icon);
    return ApiReply::noContent();
}
} // namespace

void PresenceRoutes::install(Router& router, ServiceState& state)
{
    router.add("PUT", "/api/v1/presence", Access::User, state, heartbeat);
    router.add("PUT", "/api/v1/me/status-icon", Access::User, state, setStatusIcon);
}

} // namespace kerplin::testservice
