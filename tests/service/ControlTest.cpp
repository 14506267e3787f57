/*
 * Tests TestService's fault injection, request log, plain HTTP failures and control routes through
 * real HTTP requests sent by ServiceProbe. init starts a fresh service at t0 with one signed-in
 * user, and cleanup stops it, so faults, the log and the clock never carry over between tests.
 * Some tests set state through TestService methods directly, others through the /_control routes
 * after enableHttpControl. Both paths are expected to reach the same effects.
 */
#include "ServiceProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace kerplin::testservice;
using namespace kerplin::testservice::test;

namespace {
// Fixed start instant. Advancing 100 seconds from it gives 2026-03-04T12:01:40Z, which
// controlRoutesOverHttp checks.
const QDateTime t0(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
const QString me = QStringLiteral("/api/v1/me");
} // namespace

// Fault injection, the request log, plain HTTP failures and the control routes over HTTP.
class ControlTest : public ServiceTestCase
{
    Q_OBJECT
    TestService::SignedInUser user;

    Answer control(const QByteArray& method, const QString& path, const QByteArray& body = QByteArray())
    {
        // Control calls go without a bearer token or content type, since ControlRoutes reads JSON
        // whatever the Content-Type says.
        return probe->send(method, QStringLiteral("/_control") + path, QString(), body, QByteArray());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startService(t0));
        user = service->createSignedInUser();
    }
    void cleanup() { stopService(); }

    void anErrorFaultAnswersInsteadOfTheRoute()
    {
        Fault fault = Fault::error(429, QStringLiteral("SQUISH_COOLDOWN"), QStringLiteral("잠깐만요"));
        fault.retryAfterSeconds = 7;
        // only(1) limits the fault to one request, so the next GET reaches the route and gets 200.
        service->injectFault(QStringLiteral("GET"), me, fault.only(1));
        const Answer faulted = probe->get(me, user.tokens.accessToken);
        QCOMPARE(faulted.status, 429);
        // The body has exactly these three keys; fieldErrors is absent because none were given.
        QCOMPARE(faulted.json(),
            (QJsonObject {{QStringLiteral("code"), QStringLiteral("SQUISH_COOLDOWN")},
                {QStringLiteral("message"), QStringLiteral("잠깐만요")},
                {QStringLiteral("retryAfterSeconds"), 7}}));
        QCOMPARE(probe->get(me, user.tokens.accessToken).status, 200);
    }

    void faultsMatchRoutePatternsAndConcretePathsUntilCleared()
    {
        // The fault is keyed by the route pattern, so both concrete providers below hit it.
        service->injectFault(QStringLiteral("GET"), QStringLiteral("/api/v1/auth/oauth2/{provider}"),
            Fault::error(503, QStringLiteral("DOWN")));
        service->injectFault(
            QStringLiteral("PUT"), QStringLiteral("/api/v1/presence"), Fault::rawAnswer(200, "not json"));
        QCOMPARE(probe->get(QStringLiteral("/api/v1/auth/oauth2/github")).status, 503);
        QCOMPARE(probe->get(QStringLiteral("/api/v1/auth/oauth2/google")).status, 503);
        const Answer raw = probe->send("PUT", QStringLiteral("/api/v1/presence"), user.tokens.accessToken,
            R"({"status":"AWAY","icon":null})");
        QCOMPARE(raw.status, 200);
        QCOMPARE(raw.body, QByteArray("not json"));
        // An empty lastSeenAt shows the presence route never ran while the raw fault answered.
        QCOMPARE(service->user(user.userId)->presence.lastSeenAt, std::nullopt); // the route never ran
        service->clearFaults();
        // Once cleared, the real page answers 400, since neither challenge nor petKind is given.
        QCOMPARE(probe->get(QStringLiteral("/api/v1/auth/oauth2/github")).status, 400);
    }

    void aDelayedAnswerIsWorkedOutWhenItIsSent()
    {
        service->injectFault(QStringLiteral("GET"), me, Fault::delay(300));
        QNetworkReply* reply = probe->start("GET", me, user.tokens.accessToken);
        // QTRY waits until the request is logged; status 0 there marks it as not yet answered.
        QTRY_COMPARE(service->requestCount(QStringLiteral("GET"), me), 1);
        QVERIFY(!reply->isFinished());
        QCOMPARE(service->requests().last().status, 0);
        // The nickname changes while the answer waits; the answer shows the new one.
        service->state().user(user.userId)->nickname = QStringLiteral("늦게");
        const Answer answer = ServiceProbe::finish(reply);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json().value(QStringLiteral("nickname")).toString(), QStringLiteral("늦게"));
        QCOMPARE(service->requests().last().status, 200);
    }

    void aDroppedConnectionGetsNoAnswer()
    {
        service->injectFault(
            QStringLiteral("POST"), QStringLiteral("/api/v1/auth/refresh"), Fault::dropConnection());
        const Answer answer = probe->sendJson("POST", QStringLiteral("/api/v1/auth/refresh"),
            QJsonObject {{QStringLiteral("refreshToken"), user.tokens.refreshToken}});
        // Status 0 with RemoteHostClosedError means the connection closed without any HTTP answer;
        // the log marks the entry dropped.
        QCOMPARE(answer.status, 0);
        QCOMPARE(answer.error, QNetworkReply::RemoteHostClosedError);
        const LoggedRequest logged = service->requests().last();
        QVERIFY(logged.dropped);
        QCOMPARE(logged.status, 0);
    }

    void aHungRequestIsNeverAnsweredUntilTheClientGivesUp()
    {
        // HTTP control must be enabled before any /_control call.
        service->enableHttpControl();
        QCOMPARE(
            control("POST", QStringLiteral("/faults"), R"({"method":"GET","path":"/api/v1/me","hang":true})")
                .status,
            204);
        QNetworkReply* reply = probe->start("GET", me, user.tokens.accessToken);
        QTRY_COMPARE(service->requestCount(QStringLiteral("GET"), me), 1);
        // The service goes on answering others; the held request stays without an answer.
        QCOMPARE(control("GET", QStringLiteral("/clock")).status, 200);
        QVERIFY(!reply->isFinished());
        QVERIFY(!service->requests().last().dropped);
        // Aborting closes the connection. The service then marks the held entry dropped, and its
        // status stays 0.
        reply->abort();
        QTRY_VERIFY(service->requests().last().dropped);
        QCOMPARE(service->requests().last().status, 0);
        reply->deleteLater();
        // The fault stays until cleared.
        service->clearFaults();
        // The hang fault had no times limit, so only clearFaults lets the next GET through.
        QCOMPARE(probe->get(me, user.tokens.accessToken).status, 200);
    }

    void theLogKeepsEveryRequestAndCountsPerRoute()
    {
        // The fault on /api/v1/ws is never hit, so the log holds only the four requests below.
        service->injectFault(
            QStringLiteral("GET"), QStringLiteral("/api/v1/ws"), Fault::error(503, QStringLiteral("DOWN")));
        probe->get(QStringLiteral("/api/v1/me/days?from=2026-03-01&to=2026-03-04"), user.tokens.accessToken);
        probe->send("PATCH", me, user.tokens.accessToken, R"({"nickname":"콩"})");
        probe->get(me, user.tokens.accessToken);
        probe->get(QStringLiteral("/nowhere"));

        const QList<LoggedRequest> log = service->requests();
        // Entries keep arrival order, and the unknown path is logged too.
        QCOMPARE(log.size(), 4);
        QCOMPARE(log[0].method, QStringLiteral("GET"));
        QCOMPARE(log[0].path, QStringLiteral("/api/v1/me/days"));
        QCOMPARE(log[0].query.queryItemValue(QStringLiteral("from")), QStringLiteral("2026-03-01"));
        // Header lookup ignores case, so "authorization" finds the Authorization header.
        QCOMPARE(log[0].header("authorization"), "Bearer " + user.tokens.accessToken.toLatin1());
        QCOMPARE(log[0].header("Accept"), QByteArray("application/json"));
        // receivedAt comes from the service clock, not wall time, so it equals t0.
        QCOMPARE(log[0].receivedAt, t0);
        QCOMPARE(log[1].json().value(QStringLiteral("nickname")).toString(), QStringLiteral("콩"));
        QCOMPARE(log[1].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(log[1].route, QStringLiteral("PATCH /api/v1/me"));
        QCOMPARE(log[3].status, 404);

        QCOMPARE(service->requestCount(QStringLiteral("GET"), me), 1);
        QCOMPARE(service->requestCount(QStringLiteral("PATCH"), me), 1);
        QCOMPARE(service->requestCount(QStringLiteral("GET"), QStringLiteral("/nowhere")), 1);
        service->clearRequests();
        QCOMPARE(service->requests().size(), 0);
    }

    void plainHttpFailures()
    {
        const Answer unknown = probe->get(QStringLiteral("/api/v1/nothing-here"), user.tokens.accessToken);
        QCOMPARE(unknown.status, 404);
        QCOMPARE(unknown.code(), QStringLiteral("NOT_FOUND"));
        // DELETE on a known path answers 405, distinct from the 404 of an unknown path.
        QCOMPARE(probe->send("DELETE", me, user.tokens.accessToken).status, 405);
        const Answer form = probe->send(
            "PATCH", me, user.tokens.accessToken, "nickname=x", "application/x-www-form-urlencoded");
        // A form body is refused with 415. A JSON type with a charset parameter is accepted, and
        // its malformed body yields INVALID_INPUT.
        QCOMPARE(form.status, 415);
        QCOMPARE(probe->send("PATCH", me, user.tokens.accessToken, "{oops", "application/json; charset=utf-8")
                     .code(),
            QStringLiteral("INVALID_INPUT"));
    }

    void controlRoutesOverHttp()
    {
        service->enableHttpControl();
        const Answer created
            = control("POST", QStringLiteral("/users"), R"({"nickname":"땅콩","timezone":"Asia/Seoul"})");
        QCOMPARE(created.status, 201);
        const qint64 id = created.json().value(QStringLiteral("id")).toInteger();
        const QString token = created.json().value(QStringLiteral("accessToken")).toString();
        QCOMPARE(probe->get(me, token).json().value(QStringLiteral("nickname")).toString(),
            QStringLiteral("땅콩"));

        // The lower-case "get" still matches, and times 1 faults only the next request.
        QCOMPARE(control("POST", QStringLiteral("/faults"),
                     R"({"method":"get","path":"/api/v1/me","status":500,"times":1})")
                     .status,
            204);
        QCOMPARE(probe->get(me, token).status, 500);
        // The shorter lifetime applies only to tokens issued afterwards. The earlier token is
        // still valid after 100 seconds, and after revoke it answers UNAUTHORIZED rather than
        // TOKEN_EXPIRED.
        QCOMPARE(control("PUT", QStringLiteral("/settings"), R"({"accessTokenLifetime":100})").status, 204);
        const QString shortLived = control("POST", QStringLiteral("/users/%1/tokens").arg(id))
                                       .json()
                                       .value(QStringLiteral("accessToken"))
                                       .toString();
        const Answer moved = control("PUT", QStringLiteral("/clock"), R"({"advanceSeconds":100})");
        QCOMPARE(
            moved.json().value(QStringLiteral("now")).toString(), QStringLiteral("2026-03-04T12:01:40Z"));
        // Issued at t0 with 100 seconds of life and checked at t0 plus 100 seconds, the token
        // counts as expired.
        QCOMPARE(probe->get(me, shortLived).code(), QStringLiteral("TOKEN_EXPIRED"));
        QCOMPARE(control("POST", QStringLiteral("/users/%1/revoke").arg(id)).status, 204);
        QCOMPARE(probe->get(me, token).code(), QStringLiteral("UNAUTHORIZED"));

        const QJsonObject counts
            = control("GET", QStringLiteral("/counts")).json().value(QStringLiteral("counts")).toObject();
        // Four GET /api/v1/me requests were made: the nickname check, the faulted 500, the expired
        // token and the revoked one.
        QCOMPARE(counts.value(QStringLiteral("GET /api/v1/me")).toInt(), 4);
        QCOMPARE(counts.size(), 1); // control routes are not logged
        const QJsonArray log
            = control("GET", QStringLiteral("/requests")).json().value(QStringLiteral("requests")).toArray();
        QCOMPARE(log.size(), 4);
        // The second entry is the faulted request, logged with the 500 the fault sent.
        QCOMPARE(log[1].toObject().value(QStringLiteral("status")).toInt(), 500);
        QCOMPARE(control("GET", QStringLiteral("/users/999")).status, 404);
    }

    void friendsAreDrivenOverHttp()
    {
        service->enableHttpControl();
        const qint64 friendId = service->createUser();
        const QByteArray pair
            = QStringLiteral(R"({"a":%1,"b":%2})").arg(user.userId).arg(friendId).toLatin1();
        QCOMPARE(control("POST", QStringLiteral("/friendships"), pair).json(),
            (QJsonObject {{QStringLiteral("made"), true}}));
        QCOMPARE(control("POST", QStringLiteral("/friendships"), pair).json(),
            (QJsonObject {{QStringLiteral("made"), false}}));
        QCOMPARE(control("POST", QStringLiteral("/friendships"), R"({"a":1,"b":2})").status, 400);

        const QString working = QStringLiteral("/users/%1/working").arg(friendId);
        const Answer started = control("PUT", working, R"({"working":true})");
        QCOMPARE(started.json().value(QStringLiteral("presence")).toObject().value(QStringLiteral("status")),
            QJsonValue(QStringLiteral("WORKING")));
        // One minute of work gives the stretch a length, and stopping it records one activity
        // segment.
        service->advance(60);
        QCOMPARE(control("PUT", working, R"({"working":false,"status":"AWAY"})").status, 200);
        QCOMPARE(service->user(friendId)->presence.status, QStringLiteral("AWAY"));
        QCOMPARE(service->user(friendId)->activity.segmentCount(), 1);
        QCOMPARE(control("PUT", working, R"({"working":false,"status":"WORKING"})").status, 400);

        const QString squishes = QStringLiteral("/users/%1/squishes").arg(friendId);
        const QByteArray toUser = QStringLiteral(R"({"to":%1})").arg(user.userId).toLatin1();
        const Answer sent = control("POST", squishes, toUser);
        QCOMPARE(sent.status, 201);
        QVERIFY(sent.json().value(QStringLiteral("squishId")).toInteger() > 0);
        const Answer cooling = control("POST", squishes, toUser);
        QCOMPARE(cooling.code(), QStringLiteral("SQUISH_COOLDOWN"));
        // With the clock unmoved, the whole cooldown, 10 seconds here, is left.
        QCOMPARE(cooling.json().value(QStringLiteral("retryAfterSeconds")).toInt(), 10);
        // A cooldown of 0 lets the next squish go out at once.
        QCOMPARE(control("PUT", QStringLiteral("/settings"), R"({"squishCooldownSeconds":0})").status, 204);
        QCOMPARE(control("POST", squishes, toUser).status, 201);
        // The friend squishing themselves is not a friendship, so it answers FRIEND_NOT_FOUND.
        QCOMPARE(control("POST", squishes, QStringLiteral(R"({"to":%1})").arg(friendId).toLatin1()).code(),
            QStringLiteral("FRIEND_NOT_FOUND"));
        const QJsonArray items
            = probe->get(QStringLiteral("/api/v1/squishes/pending"), user.tokens.accessToken)
                  .json()
                  .value(QStringLiteral("items"))
                  .toArray();
        // The two squishes that went out show up as one pending item with count 2.
        QCOMPARE(items[0].toObject().value(QStringLiteral("count")).toInt(), 2);
    }
};

KERPLIN_TEST(ControlTest)
#include "ControlTest.moc"
