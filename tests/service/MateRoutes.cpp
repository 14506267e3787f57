/*
 * Serves today's mate: TogetherTime picks a friend id for the caller, that user's record goes
 * under "mate", and otherwise the answer stays an empty object.
 */
#include "MateRoutes.h"

#include "Router.h"
#include "ServiceState.h"
#include "TogetherTime.h"
#include "WireFormat.h"

namespace kerplin::testservice {

namespace {
ApiReply todayMate(ServiceState& state, const ApiRequest& request)
{
    QJsonObject answer;
    if (const auto mate = TogetherTime(state).todayMate(request.userId))
        answer.insert(QStringLiteral("mate"), wire::friendRecord(*state.user(*mate)));
    return ApiReply::json(answer);
}
} // namespace

void MateRoutes::install(Router& router, ServiceState& state)
{
    router.add("GET", "/api/v1/me/today/mate", Access::User, state, todayMate);
}

} // namespace kerplin::testservice
