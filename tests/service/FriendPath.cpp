/*
 * Parses the route's "{id}" and returns it only when it names a friend of the requesting user,
 * otherwise `nullopt`.
 */
#include "FriendPath.h"

#include "ServiceState.h"
#include "WireFormat.h"

namespace kerplin::testservice {

std::optional<qint64> friendInPath(const ServiceState& state, const ApiRequest& request)
{
    const auto id = wire::parseId(request.params.value(QStringLiteral("id")));
    if (!id || !state.friendships().contains(request.userId, *id))
        return std::nullopt;
    return id;
}

} // namespace kerplin::testservice
