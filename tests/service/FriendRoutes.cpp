/*
 * Registers the four friend routes, each needing a signed-in user. `list` builds friend summaries
 * and leaves out hidden friends unless asked for them. The `hide`, `unhide` and `unfriend` routes
 * resolve "{id}" through `friendInPath`: they answer `friendNotFound` when it names no friend, and
 * no content after changing the state.
 */
#include "FriendRoutes.h"

#include "FriendPath.h"
#include "Router.h"
#include "ServiceState.h"
#include "WireFormat.h"

namespace kerplin::testservice {

namespace {
ApiReply list(ServiceState& state, const ApiRequest& request)
{
    // Only the exact value "true" includes hidden friends.
    const bool includeHidden = request.queryItem(QStringLiteral("includeHidden")) == QLatin1String("true");
    const Friendships& friendships = state.friendships();
    QJsonArray friends;
    for (const qint64 id : friendships.friendsOf(request.userId)) {
        const bool hidden = friendships.isHidden(request.userId, id);
        const ServiceUser* user = state.user(id);
        // Ids with no user in the state are skipped. `hiddenCount` is reported whether or not
        // hidden friends are listed.
        if (user && (includeHidden || !hidden))
            friends.append(wire::friendSummary(*user, hidden));
    }
    return ApiReply::json(QJsonObject {{QStringLiteral("friends"), friends},
        {QStringLiteral("hiddenCount"), friendships.hiddenCount(request.userId)}});
}

ApiReply setHidden(ServiceState& state, const ApiRequest& request, bool hidden)
{
    const auto friendId = friendInPath(state, request);
    if (!friendId)
        return ApiReply::friendNotFound();
    // Hiding and unhiding share this path and differ only in the flag passed.
    state.setHidden(request.userId, *friendId, hidden);
    return ApiReply::noContent();
}

ApiReply hide(ServiceState& state, const ApiRequest& request)
{
    return setHidden(state, request, true);
}

ApiReply unhide(ServiceState& state, const ApiRequest& request)
{
    return setHidden(state, request, false);
}

ApiReply unfriend(ServiceState& state, const ApiRequest& request)
{
    const auto friendId = friendInPath(state, request);
    if (!friendId)
        return ApiReply::friendNotFound();
    state.unfriend(request.userId, *friendId);
    return ApiReply::noContent();
}
} // namespace

void FriendRoutes::install(Router& router, ServiceState& state)
{
    router.add("GET", "/api/v1/friends", Access::User, state, list);
    router.add("PUT", "/api/v1/friends/{id}/hidden", Access::User, state, hide);
    router.add("DELETE", "/api/v1/friends/{id}/hidden", Access::User, state, unhide);
    router.add("DELETE", "/api/v1/friends/{id}", Access::User, state, unfriend);
}

} // namespace kerplin::testservice
