/*
 * Handler for days worked together with one friend: it checks the weeks parameter, then the
 * friend. It works out the date range in the asking user's zone and turns TogetherTime's per-day
 * minutes into JSON.
 */
#include "TogetherRoutes.h"

#include "FriendPath.h"
#include "InputReader.h"
#include "Router.h"
#include "ServiceState.h"
#include "TogetherTime.h"
#include "WireFormat.h"

namespace kerplin::testservice {

namespace {
ApiReply together(ServiceState& state, const ApiRequest& request)
{
    int weeks = TogetherRoutes::defaultWeeks;
    // Validation comes before the friend check, so ?weeks=0 for a non-friend answers
    // INVALID_INPUT. An empty value fails toInt.
    if (request.query.hasQueryItem(QStringLiteral("weeks"))) {
        bool ok = false;
        weeks = request.queryItem(QStringLiteral("weeks")).toInt(&ok);
        if (!ok || weeks < 1 || weeks > TogetherRoutes::mostWeeks)
            return ApiReply::invalidInput({InputReader::fieldError(
                QStringLiteral("weeks"), QStringLiteral("not a number from 1 to 53"))});
    }
    const auto friendId = friendInPath(state, request);
    if (!friendId)
        return ApiReply::friendNotFound();

    const QDate to = state.user(request.userId)->localDate(state.now());
    // For weeks 17 and to 2026-03-04, adding 1 - 119 days gives 2025-11-06, 119 days counting both
    // ends.
    const QDate from = to.addDays(1 - 7 * weeks);
    const QMap<QDate, int> minutes = TogetherTime(state).minutesByDay(request.userId, *friendId, from, to);
    QJsonArray days;
    // QMap iterates by date, so days come out oldest first and totalDays is simply their count.
    for (auto it = minutes.cbegin(); it != minutes.cend(); ++it)
        days.append(QJsonObject {
            {QStringLiteral("date"), wire::dateText(it.key())}, {QStringLiteral("minutes"), it.value()}});
    return ApiReply::json(QJsonObject {{QStringLiteral("from"), wire::dateText(from)},
        {QStringLiteral("to"), wire::dateText(to)}, {QStringLiteral("days"), days},
        {QStringLiteral("totalDays"), days.size()}});
}
} // namespace

void TogetherRoutes::install(Router& router, ServiceState& state)
{
    router.add("GET", "/api/v1/friends/{id}/together", Access::User, state, together);
}

} // namespace kerplin::testservice
