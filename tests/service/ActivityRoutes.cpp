/*
 * Serves activity upload and the day and week queries over the in-memory ServiceState. upload
 * reads the body through InputReader and refuses the whole request on any malformed part.
 * Otherwise it stores each segment in the user's ActivityLedger or names it in "rejected". days
 * and currentWeek read that ledger back in the user's own time zone. install binds the three
 * handlers to their paths for signed-in users.
 */
#include "ActivityRoutes.h"

#include "InputReader.h"
#include "Router.h"
#include "ServiceState.h"
#include "TogetherTime.h"
#include "WireFormat.h"

namespace kerplin::testservice {

namespace {
struct Segment
{
    QString id;
    QDateTime start;
    QDateTime end;
};

// Reads every item even after a failure, so one refusal can carry several field errors.
QList<Segment> readSegments(InputReader& input)
{
    const QJsonArray items = input.requiredArray(QStringLiteral("segments"));
    // The count check does not stop the loop; items past 200 are still checked.
    if (items.size() > ActivityRoutes::mostSegmentsPerUpload)
        input.fail(QStringLiteral("segments"), QStringLiteral("more than 200 segments"));
    QList<Segment> segments;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A reader scoped to one item, so its errors carry paths such as segments[0].start.
        InputReader item(items.at(i), QStringLiteral("segments[%1]").arg(i));
        Segment segment;
        segment.id = item.requiredString(QStringLiteral("clientSegmentId"));
        // Only checked when the id was read, so a missing id is not also reported as empty.
        if (item.ok() && segment.id.isEmpty())
            item.fail(QStringLiteral("clientSegmentId"), QStringLiteral("empty"));
        // A missing or bad instant leaves a null QDateTime; upload returns before using it because
        // the reader has failed.
        segment.start = item.requiredInstant(QStringLiteral("start")).value_or(QDateTime());
        segment.end = item.requiredInstant(QStringLiteral("end")).value_or(QDateTime());
        input.absorb(item);
        segments.append(segment);
    }
    return segments;
}

QJsonObject rejection(const QString& id, const QString& reason)
{
    return QJsonObject {{QStringLiteral("clientSegmentId"), id}, {QStringLiteral("reason"), reason}};
}

ApiReply upload(ServiceState& state, const ApiRequest& request)
{
    InputReader input(request.body);
    const QList<Segment> segments = readSegments(input);
    if (!input.ok())
        return input.failure();
    // Strict mode refuses the whole upload, listing every flat or backward segment by index,
    // before anything is stored.
    if (state.refusesFlatSegments()) {
        QJsonArray errors;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            if (segments[i].end <= segments[i].start)
                errors.append(InputReader::fieldError(
                    QStringLiteral("segments[%1].end").arg(i), QStringLiteral("not after start")));
        }
        if (!errors.isEmpty())
            return ApiReply::invalidInput(errors);
    }

    ServiceUser& user = *state.user(request.userId);
    const QDateTime now = state.now();
    int accepted = 0;
    int adjusted = 0;
    QJsonArray rejected;
    for (const Segment& segment : segments) {
        // A marked id is rejected with its given reason before its times are looked at.
        if (const auto reason = state.rejectionFor(segment.id)) {
            rejected.append(rejection(segment.id, *reason));
            continue;
        }
        QDateTime end = segment.end;
        // Strictly greater: with now at 12:00, an end at 12:05 is kept as sent, while an end at
        // 13:00 is cut back to 12:00.
        const bool cut = end > now.addSecs(ActivityRoutes::futureToleranceSeconds);
        if (cut)
            end = now;
        // A segment that starts at or after now and is cut gets IN_FUTURE; one that was already
        // flat or backward gets END_NOT_AFTER_START.
        if (end <= segment.start) {
            rejected.append(rejection(
                segment.id, cut ? QStringLiteral("IN_FUTURE") : QStringLiteral("END_NOT_AFTER_START")));
            continue;
        }
        // toSecsSinceEpoch drops the milliseconds, so a start of 01:00:00.250Z is stored as
        // 01:00:00.
        user.activity.put(segment.id, segment.start.toSecsSinceEpoch(), end.toSecsSinceEpoch());
        ++accepted;
        // Cut segments count as both accepted and adjusted.
        adjusted += cut ? 1 : 0;
    }
    return ApiReply::json(QJsonObject {{QStringLiteral("accepted"), accepted},
        {QStringLiteral("adjusted"), adjusted}, {QStringLiteral("rejected"), rejected}});
}

ApiReply days(ServiceState& state, const ApiRequest& request)
{
    const auto from = wire::parseDate(request.queryItem(QStringLiteral("from")));
    const auto to = wire::parseDate(request.queryItem(QStringLiteral("to")));
    QJsonArray errors;
    if (!from)
        errors.append(
            InputReader::fieldError(QStringLiteral("from"), QStringLiteral("not a yyyy-MM-dd date")));
    if (!to)
        errors.append(InputReader::fieldError(QStringLiteral("to"), QStringLiteral("not a yyyy-MM-dd date")));
    // daysTo counts whole days, so a span up to 401 days inclusive passes: 2026-01-01 to
    // 2027-02-05 is 400.
    if (from && to && (*from > *to || from->daysTo(*to) > ActivityRoutes::longestDayRange))
        errors.append(
            InputReader::fieldError(QStringLiteral("to"), QStringLiteral("range reversed or too long")));
    if (!errors.isEmpty())
        return ApiReply::invalidInput(errors);

    const ServiceUser& user = *state.user(request.userId);
    QJsonArray list;
    // Only days with work come back, so an idle range gives an empty list.
    for (const ActivityLedger::Day& day : user.activity.days(user.zone(), *from, *to)) {
        list.append(QJsonObject {{QStringLiteral("date"), wire::dateText(day.date)},
            {QStringLiteral("seconds"), day.seconds}, {QStringLiteral("slots"), day.slots}});
    }
    return ApiReply::json(QJsonObject {{QStringLiteral("days"), list}});
}

ApiReply currentWeek(ServiceState& state, const ApiRequest& request)
{
    const ServiceUser& user = *state.user(request.userId);
    const QDate today = user.localDate(state.now());
    // dayOfWeek runs 1 for Monday to 7 for Sunday, so a Wednesday steps back 2 days and a Sunday
    // 6.
    const QDate weekStart = today.addDays(1 - today.dayOfWeek());
    const QDate weekEnd = weekStart.addDays(6);
    return ApiReply::json(QJsonObject {{QStringLiteral("weekStart"), wire::dateText(weekStart)},
        {QStringLiteral("seconds"), user.activity.seconds(user.zone(), weekStart, weekEnd)},
        {QStringLiteral("togetherDays"), TogetherTime(state).togetherDays(user.id, weekStart, weekEnd)}});
}
} // namespace

// All three routes need a signed-in user.
void ActivityRoutes::install(Router& router, ServiceState& state)
{
    router.add("POST", "/api/v1/activity/segments", Access::User, state, upload);
    router.add("GET", "/api/v1/me/days", Access::User, state, days);
    router.add("GET", "/api/v1/me/weeks/current", Access::User, state, currentWeek);
}

} // namespace kerplin::testservice
