/*
 * Squish HTTP handlers, each taking the shared ServiceState and the parsed request and answering
 * an ApiReply. install() binds them to their routes as user-only endpoints.
 */
#include "SquishRoutes.h"

#include "FriendPath.h"
#include "InputReader.h"
#include "Router.h"
#include "ServiceState.h"
#include "WireFormat.h"

#include <cmath>

namespace kerplin::testservice {

namespace {
ApiReply send(ServiceState& state, const ApiRequest& request)
{
    // The friend check comes first, so a non-friend gets 404 rather than a cooldown.
    const auto friendId = friendInPath(state, request);
    if (!friendId)
        return ApiReply::friendNotFound();
    const auto outcome = state.sendSquish(request.userId, *friendId);
    if (outcome.result == ServiceState::SquishResult::CoolingDown)
        return ApiReply::squishCooldown(outcome.retryAfterSeconds);
    return ApiReply::noContent();
}

ApiReply pending(ServiceState& state, const ApiRequest& request)
{
    return ApiReply::json(wire::pendingRecord(state.squishes().pending(request.userId)));
}

ApiReply acknowledge(ServiceState& state, const ApiRequest& request)
{
    InputReader input(request.body);
    const QJsonArray items = input.requiredArray(QStringLiteral("squishIds"));
    // Too many ids marks the input failed, but the items are still checked; the reply is returned
    // only at the input.ok() check.
    if (items.size() > SquishRoutes::mostIdsPerAck)
        input.fail(QStringLiteral("squishIds"), QStringLiteral("more than 500 ids"));
    QList<qint64> ids;
    for (const QJsonValue& item : items) {
        // A non-number becomes NaN, which never equals its own trunc, and 2.5 fails because trunc
        // gives 2, while 7.0 passes as 7. The loop stops at the first bad item, so only one item
        // error is reported.
        const double number = item.toDouble(std::nan(""));
        if (!item.isDouble() || std::trunc(number) != number) {
            input.fail(QStringLiteral("squishIds"), QStringLiteral("not all integers"));
            break;
        }
        ids.append(item.toInteger());
    }
    if (!input.ok())
        return input.failure();
    state.squishes().acknowledge(request.userId, ids);
    return ApiReply::noContent();
}
} // namespace

void SquishRoutes::install(Router& router, ServiceState& state)
{
    router.add("POST", "/api/v1/friends/{id}/squishes", Access::User, state, send);
    router.add("GET", "/api/v1/squishes/pending", Access::User, state, pending);
    router.add("POST", "/api/v1/squishes/ack", Access::User, state, acknowledge);
}

} // namespace kerplin::testservice
