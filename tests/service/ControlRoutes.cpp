/*
 * Implements the /_control routes that let scripts drive a TestService over HTTP. Each handler
 * reads its JSON body through InputReader and gathers field errors, answering a single 400 when
 * any fail. Otherwise it calls the matching TestService method and wraps the result as JSON.
 * forUser adapts handlers that need the user named by the {id} path part. install registers every
 * route with Access::Control, with lambdas holding a pointer to the service, so the service must
 * outlive the router's handlers.
 */
#include "ControlRoutes.h"

#include "InputReader.h"
#include "Router.h"
#include "TestService.h"
#include "WireFormat.h"

#include <QJsonDocument>
#include <QMap>

namespace kerplin::testservice {

namespace {
using R = const ApiRequest&;

InputReader bodyOf(R request)
{
    // An empty body is read as {}, so routes whose fields are all optional accept a bare POST with
    // no body.
    return InputReader(request.body.isEmpty() ? QByteArray("{}") : request.body);
}

const ServiceUser* userOf(TestService& service, R request)
{
    bool ok = false;
    // A non-numeric id such as "abc" fails toLongLong and gives nullptr, which forUser answers
    // with the same 404 as an unknown number.
    const qint64 id = request.params.value(QStringLiteral("id")).toLongLong(&ok);
    return ok ? service.user(id) : nullptr;
}

// Runs `handler` for the user named in the path, or answers 404.
template <typename Handler>
Router::Handler forUser(TestService& service, Handler handler)
{
    // The returned handler keeps only a pointer to the service and looks the user up again on
    // every call, so a user deleted between calls gets 404.
    TestService* self = &service;
    return [self, handler](R request) {
        const ServiceUser* user = userOf(*self, request);
        // Routes under /users/{id} never run their handler for a missing user.
        return user ? handler(*user, request) : ApiReply::notFound();
    };
}

ApiReply reached(int count)
{
    // Wraps the count the service reports back as {"reached": n}.
    return ApiReply::json(QJsonObject {{QStringLiteral("reached"), count}});
}

ApiReply createUser(TestService& service, R request)
{
    InputReader input = bodyOf(request);
    ServiceState::NewUser newUser;
    // NewUser's own member defaults stay when petKind or timezone is missing. The checks below
    // validate those defaults too.
    newUser.nickname = input.optionalString(QStringLiteral("nickname"));
    newUser.petKind = input.optionalString(QStringLiteral("petKind")).value_or(newUser.petKind);
    newUser.timezone = input.optionalString(QStringLiteral("timezone")).value_or(newUser.timezone);
    if (!wire::isPetKind(newUser.petKind))
        input.fail(QStringLiteral("petKind"), QStringLiteral("unknown pet kind"));
    // The timezone must be an IANA id Qt knows, so "Asia/Seoul" passes and an unknown name fails
    // with 400.
    if (!QTimeZone::isTimeZoneIdAvailable(newUser.timezone.toUtf8()))
        input.fail(QStringLiteral("timezone"), QStringLiteral("unknown time zone"));
    if (!input.ok())
        return input.failure();
    const auto signedIn = service.createSignedInUser(newUser);
    // The answer merges the token record with the new user's id and invite code and is sent with
    // 201.
    QJsonObject answer = wire::tokenRecord(signedIn.tokens);
    answer.insert(QStringLiteral("id"), signedIn.userId);
    answer.insert(QStringLiteral("inviteCode"), service.user(signedIn.userId)->inviteCode);
    return ApiReply::json(answer, 201);
}

ApiReply pushFrame(TestService& service, const ServiceUser& user, R request)
{
    InputReader input = bodyOf(request);
    // A "raw" string takes priority: its bytes are sent as they are and "type" and "data" are
    // ignored. "binary" chooses a binary frame only when it is JSON true.
    if (const auto raw = input.optionalString(QStringLiteral("raw"))) {
        const bool binary = input.object().value(QStringLiteral("binary")).toBool();
        return reached(service.pushRaw(user.id, raw->toUtf8(), binary));
    }
    // Without "raw", "type" is required. "data" is passed on as whatever JSON value it holds, or
    // undefined when missing.
    const QString type = input.requiredString(QStringLiteral("type"));
    if (!input.ok())
        return input.failure();
    return reached(service.pushFrame(user.id, type, input.object().value(QStringLiteral("data"))));
}

ApiReply closeSockets(TestService& service, const ServiceUser& user, R request)
{
    InputReader input = bodyOf(request);
    const auto code = input.optionalInteger(QStringLiteral("code"));
    const QString reason = input.optionalString(QStringLiteral("reason")).value_or(QString());
    // A missing close code is reported as required; the reason defaults to an empty string.
    if (!code)
        input.fail(QStringLiteral("code"), QStringLiteral("required"));
    if (!input.ok())
        return input.failure();
    return reached(service.closeSockets(user.id, static_cast<int>(*code), reason));
}

ApiReply setWorking(TestService& service, const ServiceUser& user, R request)
{
    InputReader input = bodyOf(request);
    const QJsonValue working = input.object().value(QStringLiteral("working"));
    // Only a JSON boolean is accepted, so 1 or "true" fails with 400.
    if (!working.isBool())
        input.fail(QStringLiteral("working"), QStringLiteral("not true or false"));
    // status defaults to RESTING and is checked even when starting, so
    // {"working":false,"status":"WORKING"} is refused.
    const QString status = input.optionalString(QStringLiteral("status")).value_or(QStringLiteral("RESTING"));
    if (status != QLatin1String("RESTING") && status != QLatin1String("AWAY"))
        input.fail(QStringLiteral("status"), QStringLiteral("not RESTING or AWAY"));
    if (!input.ok())
        return input.failure();
    if (working.toBool())
        service.startWorking(user.id);
    else
        service.stopWorking(user.id, status);
    // user refers to the service's stored record, so its presence is read after the call above has
    // changed it; starting shows "WORKING".
    return ApiReply::json(QJsonObject {{QStringLiteral("presence"), wire::presenceRecord(user.presence)}});
}

ApiReply sendSquish(TestService& service, const ServiceUser& user, R request)
{
    InputReader input = bodyOf(request);
    const auto to = input.optionalInteger(QStringLiteral("to"));
    if (!to)
        input.fail(QStringLiteral("to"), QStringLiteral("required"));
    if (!input.ok())
        return input.failure();
    // Sent answers 201 with the squish id, and CoolingDown answers 429 with the seconds left.
    // NotFriends, which includes squishing oneself, answers 404 FRIEND_NOT_FOUND.
    const auto outcome = service.sendSquish(user.id, *to);
    switch (outcome.result) {
    case ServiceState::SquishResult::Sent:
        return ApiReply::json(QJsonObject {{QStringLiteral("squishId"), outcome.squish.id}}, 201);
    case ServiceState::SquishResult::CoolingDown:
        return ApiReply::squishCooldown(outcome.retryAfterSeconds);
    case ServiceState::SquishResult::NotFriends:
        break;
    }
    return ApiReply::friendNotFound();
}

ApiReply makeFriends(TestService& service, R request)
{
    InputReader input = bodyOf(request);
    const auto a = input.optionalInteger(QStringLiteral("a"));
    const auto b = input.optionalInteger(QStringLiteral("b"));
    // Both sides are checked before answering, and a missing id and an unknown id both report "no
    // such user" under their own key.
    for (const auto& [key, id] : {std::pair {QStringLiteral("a"), a}, std::pair {QStringLiteral("b"), b}}) {
        if (!id || !service.user(*id))
            input.fail(key, QStringLiteral("no such user"));
    }
    // Sameness is checked only once both ids are valid, and it is reported on "b".
    if (input.ok() && *a == *b)
        input.fail(QStringLiteral("b"), QStringLiteral("the same user"));
    if (!input.ok())
        return input.failure();
    // makeFriends gives false for a pair that is already friends, so repeating the call answers
    // {"made": false} instead of an error.
    return ApiReply::json(QJsonObject {{QStringLiteral("made"), service.makeFriends(*a, *b)}});
}

ApiReply setSignInUser(TestService& service, R request)
{
    InputReader input = bodyOf(request);
    const auto id = input.optionalInteger(QStringLiteral("id"));
    // An absent id leaves the optional empty, which clears the choice. signInPage then creates a
    // new user on each sign-in.
    if (id && !service.user(*id))
        input.fail(QStringLiteral("id"), QStringLiteral("no such user"));
    if (!input.ok())
        return input.failure();
    service.setSignInUser(id);
    return ApiReply::noContent();
}

ApiReply changeSettings(TestService& service, R request)
{
    InputReader input = bodyOf(request);
    const auto lifetime = input.optionalInteger(QStringLiteral("accessTokenLifetime"));
    const auto lead = input.optionalInteger(QStringLiteral("tokenExpiringLead"));
    const auto cooldown = input.optionalInteger(QStringLiteral("squishCooldownSeconds"));
    if (!input.ok())
        return input.failure();
    // Each setting changes only when present, and the values are passed on without range checks.
    if (cooldown)
        service.setSquishCooldown(*cooldown);
    if (lifetime)
        service.setAccessTokenLifetime(*lifetime);
    if (lead)
        service.setTokenExpiringLead(*lead);
    return ApiReply::noContent();
}

ApiReply clock(TestService& service)
{
    return ApiReply::json(QJsonObject {{QStringLiteral("now"), wire::instantText(service.now())}});
}

ApiReply moveClock(TestService& service, R request)
{
    InputReader input = bodyOf(request);
    std::optional<QDateTime> instant;
    // "now" is optional, but once present it must be a valid instant; a bad value fails rather
    // than being ignored.
    if (input.has(QStringLiteral("now")))
        instant = input.requiredInstant(QStringLiteral("now"));
    const auto advance = input.optionalInteger(QStringLiteral("advanceSeconds"));
    if (!input.ok())
        return input.failure();
    // The clock is set first and then advanced, so {"now": T, "advanceSeconds": 60} ends at T plus
    // 60 seconds.
    if (instant)
        service.setNow(*instant);
    if (advance)
        service.advance(*advance);
    return clock(service);
}

ApiReply addFault(TestService& service, R request)
{
    InputReader input = bodyOf(request);
    const QString method = input.requiredString(QStringLiteral("method"));
    const QString path = input.requiredString(QStringLiteral("path"));
    Fault fault;
    // Unset numeric fields become 0. Code and message keep Fault's own defaults when absent.
    fault.status = static_cast<int>(input.optionalInteger(QStringLiteral("status")).value_or(0));
    fault.code = input.optionalString(QStringLiteral("code")).value_or(fault.code);
    fault.message = input.optionalString(QStringLiteral("message")).value_or(fault.message);
    if (const auto retry = input.optionalInteger(QStringLiteral("retryAfterSeconds")))
        fault.retryAfterSeconds = static_cast<int>(*retry);
    if (const auto raw = input.optionalString(QStringLiteral("rawBody")))
        fault.rawBody = raw->toUtf8();
    fault.delayMs = static_cast<int>(input.optionalInteger(QStringLiteral("delayMs")).value_or(0));
    fault.drop = input.object().value(QStringLiteral("drop")).toBool();
    // The JSON key "hang" maps to the hold field.
    fault.hold = input.object().value(QStringLiteral("hang")).toBool();
    fault.times = static_cast<int>(input.optionalInteger(QStringLiteral("times")).value_or(0));
    if (!input.ok())
        return input.failure();
    // The method is upper-cased, so "get" matches GET requests. The path is kept as given and may
    // be a route pattern or a concrete path.
    service.injectFault(method.toUpper(), path, fault);
    return ApiReply::noContent();
}

ApiReply rejectSegments(TestService& service, R request)
{
    InputReader input = bodyOf(request);
    const QJsonArray ids = input.requiredArray(QStringLiteral("ids"));
    const QString reason
        = input.optionalString(QStringLiteral("reason")).value_or(QStringLiteral("REJECTED"));
    if (!input.ok())
        return input.failure();
    QStringList list;
    for (const QJsonValue& id : ids)
        list.append(id.toString());
    service.rejectSegments(list, reason);
    return ApiReply::noContent();
}

QJsonObject loggedRecord(const LoggedRequest& entry)
{
    QJsonObject headers;
    // Header bytes become Latin-1 text. A header name repeated in one request keeps only its last
    // value, since insert overwrites.
    for (const auto& [name, value] : entry.headers)
        headers.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return QJsonObject {{QStringLiteral("method"), entry.method}, {QStringLiteral("path"), entry.path},
        {QStringLiteral("query"), entry.query.toString(QUrl::FullyDecoded)},
        {QStringLiteral("headers"), headers}, {QStringLiteral("body"), QString::fromUtf8(entry.body)},
        {QStringLiteral("route"), entry.route}, {QStringLiteral("status"), entry.status},
        {QStringLiteral("dropped"), entry.dropped},
        {QStringLiteral("receivedAt"), wire::instantText(entry.receivedAt)}};
}

ApiReply requestLog(TestService& service)
{
    QJsonArray list;
    for (const LoggedRequest& entry : service.requests())
        list.append(loggedRecord(entry));
    return ApiReply::json(QJsonObject {{QStringLiteral("requests"), list}});
}

ApiReply counts(TestService& service)
{
    // Requests are grouped by their route text, and QMap keeps the keys sorted, so the counts come
    // out in name order.
    QMap<QString, int> byRoute;
    for (const LoggedRequest& entry : service.requests())
        ++byRoute[entry.route];
    QJsonObject answer;
    for (auto it = byRoute.cbegin(); it != byRoute.cend(); ++it)
        answer.insert(it.key(), it.value());
    return ApiReply::json(QJsonObject {{QStringLiteral("counts"), answer}});
}
} // namespace

void ControlRoutes::install(Router& router, TestService& service)
{
    TestService* s = &service;
    // Every route here is registered with Access::Control, so none is logged or faulted.
    auto add = [&router](const char* method, const char* pattern, Router::Handler handler) {
        router.add(QLatin1String(method), QLatin1String(pattern), Access::Control, std::move(handler));
    };
    add("POST", "/_control/users", [s](R r) { return createUser(*s, r); });
    // Routes wrapped by forUser answer 404 for an unknown id before their inner lambda runs.
    add("GET", "/_control/users/{id}", forUser(*s, [s](const ServiceUser& u, R) {
        return ApiReply::json(QJsonObject {{QStringLiteral("user"), wire::userRecord(u)},
            {QStringLiteral("presence"), wire::presenceRecord(u.presence)},
            {QStringLiteral("openSockets"), s->openSocketCount(u.id)}});
    }));
    add("POST", "/_control/users/{id}/tokens", forUser(*s, [s](const ServiceUser& u, R) {
        return ApiReply::json(wire::tokenRecord(s->issueTokens(u.id)));
    }));
    add("POST", "/_control/users/{id}/revoke", forUser(*s, [s](const ServiceUser& u, R) {
        s->revokeTokens(u.id);
        return ApiReply::noContent();
    }));
    add("POST", "/_control/users/{id}/frames",
        forUser(*s, [s](const ServiceUser& u, R r) { return pushFrame(*s, u, r); }));
    add("GET", "/_control/users/{id}/frames", forUser(*s, [s](const ServiceUser& u, R) {
        QJsonArray frames;
        for (const QJsonObject& frame : s->framesFrom(u.id))
            frames.append(frame);
        return ApiReply::json(QJsonObject {{QStringLiteral("frames"), frames}});
    }));
    add("POST", "/_control/users/{id}/close",
        forUser(*s, [s](const ServiceUser& u, R r) { return closeSockets(*s, u, r); }));
    add("PUT", "/_control/users/{id}/working",
        forUser(*s, [s](const ServiceUser& u, R r) { return setWorking(*s, u, r); }));
    add("POST", "/_control/users/{id}/squishes",
        forUser(*s, [s](const ServiceUser& u, R r) { return sendSquish(*s, u, r); }));
    add("POST", "/_control/friendships", [s](R r) { return makeFriends(*s, r); });
    add("PUT", "/_control/sign-in-user", [s](R r) { return setSignInUser(*s, r); });
    add("PUT", "/_control/settings", [s](R r) { return changeSettings(*s, r); });
    add("GET", "/_control/clock", [s](R) { return clock(*s); });
    add("PUT", "/_control/clock", [s](R r) { return moveClock(*s, r); });
    add("POST", "/_control/faults", [s](R r) { return addFault(*s, r); });
    add("DELETE", "/_control/faults", [s](R) {
        s->clearFaults();
        return ApiReply::noContent();
    });
    add("POST", "/_control/rejected-segments", [s](R r) { return rejectSegments(*s, r); });
    add("GET", "/_control/requests", [s](R) { return requestLog(*s); });
    add("DELETE", "/_control/requests", [s](R) {
        s->clearRequests();
        return ApiReply::noContent();
    });
    add("GET", "/_control/counts", [s](R) { return counts(*s); });
}

} // namespace kerplin::testservice
