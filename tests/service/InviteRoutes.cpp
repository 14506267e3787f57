/*
 * Serves joining by invite code. join validates the body with InputReader and finds the user
 * holding the trimmed code. It refuses an unknown code or the caller's own, records the friendship
 * in ServiceState and answers the friend's record without its decoration.
 */
#include "InviteRoutes.h"

#include "InputReader.h"
#include "Router.h"
#include "ServiceState.h"
#include "WireFormat.h"

#include <algorithm>

namespace kerplin::testservice {

namespace {
// A linear search over every user that compares codes case-insensitively. It returns a pointer
// into the state's user map, or nullptr when nobody holds the code.
const ServiceUser* holderOf(const ServiceState& state, const QString& code)
{
    const auto& users = state.users();
    const auto it = std::find_if(users.begin(), users.end(),
        [&](const auto& entry) { return entry.second.inviteCode.compare(code, Qt::CaseInsensitive) == 0; });
    return it == users.end() ? nullptr : &it->second;
}

ApiReply join(ServiceState& state, const ApiRequest& request)
{
    InputReader input(request.body);
    const QString code = input.requiredString(QStringLiteral("inviteCode")).trimmed();
    // Checked only when the read succeeded, so a missing key reports "required" and not also
    // "empty". A code of only spaces trims to empty and fails here.
    if (input.ok() && code.isEmpty())
        input.fail(QStringLiteral("inviteCode"), QStringLiteral("empty"));
    if (!input.ok())
        return input.failure();
    const ServiceUser* holder = holderOf(state, code);
    if (!holder)
        return ApiReply::error(404, QStringLiteral("INVITE_NOT_FOUND"),
            QStringLiteral("초대 코드를 찾을 수 없어요. 다시 확인해 주세요"));
    if (holder->id == request.userId)
        return ApiReply::error(400, QStringLiteral("CANNOT_ADD_SELF"),
            QStringLiteral("내 초대 코드로는 친구를 추가할 수 없어요"));
    // befriend's answer tells a new friendship (201) from an existing one (200); either way the
    // friend's record is returned.
    const bool made = state.befriend(request.userId, holder->id);
    QJsonObject answer = wire::friendRecord(*holder);
    answer.remove(QStringLiteral("decoration"));
    return ApiReply::json(answer, made ? 201 : 200);
}
} // namespace

void InviteRoutes::install(Router& router, ServiceState& state)
{
    router.add("POST", "/api/v1/friends", Access::User, state, join);
}

} // namespace kerplin::testservice
