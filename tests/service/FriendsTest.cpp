/*
 * Drives the test service over HTTP and WebSocket probes to check friendships end to end: joining
 * by invite code, presence reports turning into events for friends, squishes with their cooldown,
 * pending list and acknowledgement, one-sided hiding and unfriending. Qt calls init before each
 * test function, so each one gets a fresh service started at the fixed instant t0, with three
 * signed-in users a, b and c, and b wearing a decoration. The service clock moves only through
 * advance and setNow, so every expected timestamp is a known offset built by at(). Socket frames
 * are compared only after settle has pushed a marker through, so a missing event shows as absent
 * rather than late.
 */
#include "ServiceProbe.h"
#include "SocketProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <memory>

using namespace kerplin::testservice;
using namespace kerplin::testservice::test;

namespace {
// The service starts its clock here, and nothing moves it but advance and setNow, so expected
// times can be written as offsets from it.
const QDateTime t0(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
const QString friendsPath = QStringLiteral("/api/v1/friends");
const QString pendingPath = QStringLiteral("/api/v1/squishes/pending");

QString at(qint64 seconds)
{
    // Formats the instant the way the service writes times; at(60) is t0 plus one minute in ISO
    // form, which the presence tests expect as workingSince and lastSeenAt.
    return t0.addSecs(seconds).toString(Qt::ISODate);
}

// The data of "friend.added" or "friend.removed" about one friend, as the only such event.
QList<QJsonObject> aboutFriend(qint64 friendId)
{
    // A list of exactly one object, so comparing it with a socket's data for a type also checks
    // that no second event of that type arrived.
    return {QJsonObject {{QStringLiteral("friendId"), friendId}}};
}

QJsonArray idArray(const QList<qint64>& ids)
{
    // Keeps the given order, which matters because the service's squishIds arrays are compared as
    // whole arrays.
    QJsonArray array;
    for (const qint64 id : ids)
        array.append(id);
    return array;
}
} // namespace

// Friendships, invites, presence events and squishes, as apps see them over HTTP and sockets.
class FriendsTest : public ServiceTestCase
{
    Q_OBJECT
    TestService::SignedInUser a;
    TestService::SignedInUser b;
    TestService::SignedInUser c;

    TestService::SignedInUser signedIn(const QString& nickname, const QString& petKind)
    {
        // Every user is made with the time zone "UTC", so no expected time depends on a user's
        // zone.
        return service->createSignedInUser({nickname, petKind, QStringLiteral("UTC")});
    }

    std::unique_ptr<SocketProbe> socketOf(const TestService::SignedInUser& user)
    {
        auto socket = std::make_unique<SocketProbe>();
        // Counting the user's open sockets before and after tells when the service has admitted
        // this one, not merely when the client connected.
        const int before = service->openSocketCount(user.userId);
        socket->open(service->baseUrl(), user.tokens.accessToken);
        // A timeout only warns and the probe is still returned, so a socket that never opened
        // makes the later frame comparisons fail instead.
        if (!QTest::qWaitFor([&] { return service->openSocketCount(user.userId) == before + 1; }))
            qWarning("FriendsTest: the socket did not open");
        return socket;
    }

    // Everything the service sent before this point has reached the socket.
    static bool settle(TestService& service, qint64 userId, SocketProbe& socket)
    {
        // Only frames after this index are searched, so a marker from an earlier settle cannot
        // count as this one's arrival.
        const qsizetype before = socket.frames.size();
        const QString marker = QStringLiteral("marker");
        // The marker is queued behind everything already sent to the user, so its arrival means
        // all earlier frames have arrived too.
        service.pushFrame(userId, marker);
        const bool arrived = QTest::qWaitFor([&] { return socket.types().mid(before).contains(marker); });
        // Markers are stripped so that the full types() comparisons at the end of a test see only
        // the service's own events.
        socket.frames.removeIf([&](const QJsonObject& frame) {
            return frame.value(QStringLiteral("type")).toString() == marker;
        });
        // False when the marker did not come within QTest::qWaitFor's default wait.
        return arrived;
    }

    Answer squish(const TestService::SignedInUser& from, qint64 to)
    {
        // The squish request carries no body; the receiver's id goes in the path.
        return probe->send(
            "POST", QStringLiteral("/api/v1/friends/%1/squishes").arg(to), from.tokens.accessToken);
    }

    QJsonObject listOf(const TestService::SignedInUser& user, bool includeHidden = false)
    {
        // Without the flag the service leaves hidden friends out of "friends" but still counts
        // them in "hiddenCount".
        return probe
            ->get(friendsPath + (includeHidden ? QStringLiteral("?includeHidden=true") : QString()),
                user.tokens.accessToken)
            .json();
    }

    static QList<qint64> idsIn(const QJsonObject& list)
    {
        QList<qint64> ids;
        // Ids come out in the service's list order, so comparing against a QList also checks the
        // order.
        for (const QJsonValue& entry : list.value(QStringLiteral("friends")).toArray())
            ids.append(entry.toObject().value(QStringLiteral("id")).toInteger());
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        // A service that fails to start ends this test function here, before any users are made.
        QVERIFY(startService(t0));
        a = signedIn(QStringLiteral("초코"), QStringLiteral("CHOCO"));
        b = signedIn(QStringLiteral("버터"), QStringLiteral("BUTTER"));
        c = signedIn(QStringLiteral("호빵"), QStringLiteral("HOBBANG"));
        // Set straight in the state, so B's decoration shows up in friend.workStarted and in A's
        // friends list without any API call.
        service->state().user(b.userId)->decoration = QStringLiteral("spring-blossom");
    }
    void cleanup() { stopService(); }

    void inviteFriendSquishPendingAckRoundTrip()
    {
        auto socketA = socketOf(a);
        auto socketB = socketOf(b);

        // A types B's code in small letters with blanks around it.
        const QString code = service->user(b.userId)->inviteCode;
        const Answer joined = probe->sendJson("POST", friendsPath,
            QJsonObject {{QStringLiteral("inviteCode"), QStringLiteral(" %1\n").arg(code.toLower())}},
            a.tokens.accessToken);
        // 201 with the friend's id, nickname and pet kind but no decoration or presence, unlike a
        // friends-list entry.
        QCOMPARE(joined.status, 201);
        QCOMPARE(joined.json(),
            (QJsonObject {{QStringLiteral("id"), b.userId},
                {QStringLiteral("nickname"), QStringLiteral("버터")},
                {QStringLiteral("petKind"), QStringLiteral("BUTTER")}}));
        // Each side hears only about the other one; the second join below adds no friend.added
        // frame, as the final types() check confirms.
        QTRY_COMPARE(socketA->data(QStringLiteral("friend.added")), aboutFriend(b.userId));
        QTRY_COMPARE(socketB->data(QStringLiteral("friend.added")), aboutFriend(a.userId));
        // Joining again changes nothing and tells nobody.
        QCOMPARE(probe
                     ->sendJson("POST", friendsPath, QJsonObject {{QStringLiteral("inviteCode"), code}},
                         a.tokens.accessToken)
                     .status,
            200);

        // B's app reports work over its socket, twice; A hears of it once.
        service->advance(60);
        // Identical reports sent twice; A must still get exactly one presence.changed and one
        // friend.workStarted.
        socketB->send(R"({"type":"presence.update","data":{"status":"WORKING","icon":"CODE"}})");
        socketB->send(R"({"type":"presence.update","data":{"status":"WORKING","icon":"CODE"}})");
        // Waits until the service has read both reports, otherwise settle's marker could reach A
        // before the presence events were even made.
        QTRY_COMPARE(service->framesFrom(b.userId).size(), 2);
        QVERIFY(settle(*service, a.userId, *socketA));
        // workingSince is at(60), the time of the first report, since advance(60) was the only
        // move of the clock before it.
        QCOMPARE(socketA->data(QStringLiteral("presence.changed")),
            QList<QJsonObject> {(QJsonObject {{QStringLiteral("friendId"), b.userId},
                {QStringLiteral("status"), QStringLiteral("WORKING")},
                {QStringLiteral("icon"), QStringLiteral("CODE")},
                {QStringLiteral("workingSince"), at(60)}})});
        QCOMPARE(socketA->data(QStringLiteral("friend.workStarted")),
            QList<QJsonObject> {(QJsonObject {{QStringLiteral("friendId"), b.userId},
                {QStringLiteral("petKind"), QStringLiteral("BUTTER")},
                {QStringLiteral("decoration"), QStringLiteral("spring-blossom")}})});

        // The list entry merges the join data with decoration, presence, lastSeenAt (the last
        // report, at(60)) and the user's own hidden flag.
        const QJsonObject list = listOf(a);
        QCOMPARE(list,
            (QJsonObject {{QStringLiteral("hiddenCount"), 0},
                {QStringLiteral("friends"),
                    QJsonArray {QJsonObject {{QStringLiteral("id"), b.userId},
                        {QStringLiteral("nickname"), QStringLiteral("버터")},
                        {QStringLiteral("petKind"), QStringLiteral("BUTTER")},
                        {QStringLiteral("decoration"), QStringLiteral("spring-blossom")},
                        {QStringLiteral("presence"),
                            QJsonObject {{QStringLiteral("status"), QStringLiteral("WORKING")},
                                {QStringLiteral("icon"), QStringLiteral("CODE")},
                                {QStringLiteral("workingSince"), at(60)}}},
                        {QStringLiteral("lastSeenAt"), at(60)}, {QStringLiteral("hidden"), false}}}}}));

        // A squishes B twice, the cooldown apart.
        service->advance(5);
        // Sent at 65 seconds: 60 from the earlier advance plus the 5 just before.
        QCOMPARE(squish(a, b.userId).status, 204);
        // Advancing by exactly the cooldown is enough for the next squish; it lands at 75, which
        // the pending list shows as lastSentAt.
        service->advance(service->state().squishCooldown());
        QCOMPARE(squish(a, b.userId).status, 204);
        QTRY_COMPARE(socketB->data(QStringLiteral("squish.received")).size(), 2);
        const QList<QJsonObject> received = socketB->data(QStringLiteral("squish.received"));
        const qint64 first = received[0].value(QStringLiteral("squishId")).toInteger();
        const qint64 second = received[1].value(QStringLiteral("squishId")).toInteger();
        // Squish ids must be larger than 2 to the 32nd power, so a client that keeps them in 32
        // bits would fail here.
        QVERIFY(first > (qint64(1) << 32));
        QVERIFY(second != first);
        QCOMPARE(received[0],
            (QJsonObject {{QStringLiteral("squishId"), first}, {QStringLiteral("fromFriendId"), a.userId},
                {QStringLiteral("sentAt"), at(65)}}));

        // Squishes wait grouped by sender: count 2, lastSentAt from the later one at 75, and ids
        // in the order they were sent.
        const QJsonObject pending {{QStringLiteral("items"),
            QJsonArray {QJsonObject {{QStringLiteral("fromFriendId"), a.userId}, {QStringLiteral("count"), 2},
                {QStringLiteral("lastSentAt"), at(75)},
                {QStringLiteral("squishIds"), idArray({first, second})}}}}};
        // Only the receiver has pending squishes; the sender's list is empty, not missing.
        QCOMPARE(probe->get(pendingPath, b.tokens.accessToken).json(), pending);
        QCOMPARE(probe->get(pendingPath, a.tokens.accessToken).json(),
            (QJsonObject {{QStringLiteral("items"), QJsonArray()}}));

        // A socket that opens while squishes wait is told of them first, and only that socket.
        auto laterB = socketOf(b);
        // The new socket's only frame is squish.pending, with the same body as the HTTP answer;
        // socketB never gets it, as its final types() check shows.
        QTRY_COMPARE(laterB->types(), QStringList {QStringLiteral("squish.pending")});
        QCOMPARE(laterB->data(QStringLiteral("squish.pending"))[0], pending);

        // Only the receiver acknowledges; unknown ids are passed over.
        const auto ack = [this](const TestService::SignedInUser& user, const QList<qint64>& ids) {
            // Answers only the status, since every acknowledgement here succeeds with 204 and the
            // effect is checked through the pending list.
            return probe
                ->sendJson("POST", QStringLiteral("/api/v1/squishes/ack"),
                    QJsonObject {{QStringLiteral("squishIds"), idArray(ids)}}, user.tokens.accessToken)
                .status;
        };
        // The sender acknowledging the receiver's squish is accepted with 204 but changes nothing,
        // as the next comparison shows.
        QCOMPARE(ack(a, {first}), 204);
        QCOMPARE(probe->get(pendingPath, b.tokens.accessToken).json(), pending);
        // The unknown id 12345 is skipped without an error; only the first squish is removed.
        QCOMPARE(ack(b, {first, 12345}), 204);
        const QJsonArray items
            = probe->get(pendingPath, b.tokens.accessToken).json().value(QStringLiteral("items")).toArray();
        QCOMPARE(items.size(), 1);
        // Count and ids shrink together: one squish left, the second one.
        QCOMPARE(items[0].toObject().value(QStringLiteral("count")).toInt(), 1);
        QCOMPARE(items[0].toObject().value(QStringLiteral("squishIds")).toArray(), idArray({second}));
        QCOMPARE(ack(b, {second}), 204);
        QCOMPARE(probe->get(pendingPath, b.tokens.accessToken).json(),
            (QJsonObject {{QStringLiteral("items"), QJsonArray()}}));

        QVERIFY(settle(*service, a.userId, *socketA));
        QVERIFY(settle(*service, b.userId, *socketB));
        // No second presence.changed or friend.workStarted for the repeated report, and no squish
        // frames on the sender's socket.
        QCOMPARE(socketA->types(),
            (QStringList {QStringLiteral("friend.added"), QStringLiteral("presence.changed"),
                QStringLiteral("friend.workStarted")}));
        // socketB never got squish.pending; only the socket that opened while squishes waited was
        // sent it.
        QCOMPARE(socketB->types(),
            (QStringList {QStringLiteral("friend.added"), QStringLiteral("squish.received"),
                QStringLiteral("squish.received")}));
    }

    void anAcknowledgementTakesAtMost500Ids_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Ids 1 to 500: exactly the largest list the service accepts.
        QList<qint64> many;
        for (qint64 id = 1; id <= 500; ++id)
            many.append(id);
        const auto body = [](const QJsonArray& ids) {
            return QJsonDocument(QJsonObject {{QStringLiteral("squishIds"), ids}})
                .toJson(QJsonDocument::Compact);
        };
        QTest::newRow("500") << body(idArray(many)) << 204;
        // One more id makes 501, one past the limit, which must fail with 400.
        many.append(501);
        QTest::newRow("501") << body(idArray(many)) << 400;
        // An empty array is valid and does nothing, so it answers 204.
        QTest::newRow("empty") << body({}) << 204;
        // A fraction is not an id, and the whole request is refused rather than the bad entry
        // being skipped.
        QTest::newRow("not integers") << QByteArray(R"({"squishIds":[1.5]})") << 400;
        QTest::newRow("missing") << QByteArray("{}") << 400;
    }
    void anAcknowledgementTakesAtMost500Ids()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // None of these ids are A's squishes, yet valid lists still answer 204, since unknown ids
        // are passed over; 400 comes only from the body's shape or size.
        const Answer answer
            = probe->send("POST", QStringLiteral("/api/v1/squishes/ack"), a.tokens.accessToken, body);
        QCOMPARE(answer.status, status);
        // Every refusal here has the same error code, whatever was wrong with the body.
        if (status == 400)
            QCOMPARE(answer.code(), QStringLiteral("INVALID_INPUT"));
    }

    void aSquishWithinTheCooldownIsRefusedWithTheSecondsLeft()
    {
        // Friends are made straight in the service, with no invite and no socket events.
        service->makeFriends(a.userId, b.userId);
        QCOMPARE(squish(a, b.userId).status, 204);
        // 3.5 seconds after the first squish; with the 10-second cooldown seen in the round trip,
        // 6.5 seconds are left, answered rounded up as 7.
        service->setNow(t0.addMSecs(3500));
        const Answer cooling = squish(a, b.userId);
        QCOMPARE(cooling.status, 429);
        QCOMPARE(cooling.code(), QStringLiteral("SQUISH_COOLDOWN"));
        QCOMPARE(cooling.json().value(QStringLiteral("retryAfterSeconds")).toInt(), 7);
        // Besides the code and seconds, a refusal carries some non-empty text for the user.
        QVERIFY(!cooling.json().value(QStringLiteral("message")).toString().isEmpty());
        // The cooldown belongs to one sender and one receiver, and a refused squish is not kept.
        QCOMPARE(squish(b, a.userId).status, 204);
        // B's pending list has one squish from A: the refused one was not stored.
        QCOMPARE(probe->get(pendingPath, b.tokens.accessToken)
                     .json()
                     .value(QStringLiteral("items"))
                     .toArray()[0]
                     .toObject()
                     .value(QStringLiteral("count"))
                     .toInt(),
            1);

        // Exactly 10 seconds after the first squish the cooldown is over, so the boundary itself
        // is accepted.
        service->setNow(t0.addSecs(10));
        QCOMPARE(squish(a, b.userId).status, 204);
        // The new cooldown applies at once; a squish at the same instant as the last one is told
        // the full 30 seconds.
        service->setSquishCooldown(30);
        QCOMPARE(squish(a, b.userId).json().value(QStringLiteral("retryAfterSeconds")).toInt(), 30);

        // Anyone who is not a friend is not found, whatever the id looks like.
        for (const QString& id : {QString::number(c.userId), QString::number(a.userId), QStringLiteral("abc"),
                 QStringLiteral("99999999999999999999")}) {
            // C is not a friend, A cannot squish themselves, "abc" is not a number and the long
            // number overflows 64 bits; all four answer the same 404.
            const Answer answer = probe->send(
                "POST", QStringLiteral("/api/v1/friends/%1/squishes").arg(id), a.tokens.accessToken);
            QCOMPARE(answer.status, 404);
            QCOMPARE(answer.code(), QStringLiteral("FRIEND_NOT_FOUND"));
        }
    }

    void hidingIsOneSidedAndUnfriendingEndsBothSides()
    {
        // B is befriended before C, so lists show B first.
        service->makeFriends(a.userId, b.userId);
        service->makeFriends(a.userId, c.userId);
        auto socketA = socketOf(a);
        auto socketB = socketOf(b);
        const QString hiddenB = QStringLiteral("/api/v1/friends/%1/hidden").arg(b.userId);

        QCOMPARE(probe->send("PUT", hiddenB, a.tokens.accessToken).status, 204);
        // Hiding a friend already hidden answers 204 again.
        QCOMPARE(probe->send("PUT", hiddenB, a.tokens.accessToken).status, 204);
        QCOMPARE(idsIn(listOf(a)), QList<qint64> {c.userId});
        QCOMPARE(listOf(a).value(QStringLiteral("hiddenCount")).toInt(), 1);
        // With hidden friends included the order stays that of the friendships, B then C, and each
        // entry carries its own hidden flag.
        const QJsonArray withHidden = listOf(a, true).value(QStringLiteral("friends")).toArray();
        QCOMPARE(withHidden.size(), 2);
        QCOMPARE(withHidden[0].toObject().value(QStringLiteral("hidden")), QJsonValue(true));
        QCOMPARE(withHidden[1].toObject().value(QStringLiteral("hidden")), QJsonValue(false));
        // B still sees A.
        QCOMPARE(idsIn(listOf(b)), QList<qint64> {a.userId});
        // Hiding is one-sided: B's list of A is not affected and B's hiddenCount stays 0.
        QCOMPARE(listOf(b).value(QStringLiteral("hiddenCount")).toInt(), 0);

        // A hears of C's work, not of B's, while B is hidden.
        service->startWorking(b.userId);
        // Both friends start working, but only C's work reaches A while B is hidden.
        service->startWorking(c.userId);
        QVERIFY(settle(*service, a.userId, *socketA));
        QCOMPARE(socketA->data(QStringLiteral("friend.workStarted")).size(), 1);
        QCOMPARE(socketA->data(QStringLiteral("friend.workStarted"))[0]
                     .value(QStringLiteral("friendId"))
                     .toInteger(),
            c.userId);

        // Showing B again puts B back in its original first place, since order follows when the
        // friendship was made.
        QCOMPARE(probe->send("DELETE", hiddenB, a.tokens.accessToken).status, 204);
        QCOMPARE(idsIn(listOf(a)), (QList<qint64> {b.userId, c.userId}));
        QCOMPARE(listOf(a).value(QStringLiteral("hiddenCount")).toInt(), 0);
        // With B shown again, B's stop reaches A, and the last presence.changed A got is B's
        // RESTING.
        service->stopWorking(b.userId);
        QVERIFY(settle(*service, a.userId, *socketA));
        QCOMPARE(socketA->data(QStringLiteral("presence.changed")).last().value(QStringLiteral("status")),
            QJsonValue(QStringLiteral("RESTING")));

        // B unfriends A: both hear of it, the squishes between them go, and A can no longer reach B.
        QCOMPARE(squish(a, b.userId).status, 204);
        // B ends the friendship from B's side; both sides lose it, not only B's.
        QCOMPARE(
            probe->send("DELETE", QStringLiteral("/api/v1/friends/%1").arg(a.userId), b.tokens.accessToken)
                .status,
            204);
        QTRY_COMPARE(socketA->data(QStringLiteral("friend.removed")), aboutFriend(b.userId));
        QTRY_COMPARE(socketB->data(QStringLiteral("friend.removed")), aboutFriend(a.userId));
        // A keeps the friendship with C; B has no friends left.
        QCOMPARE(idsIn(listOf(a)), QList<qint64> {c.userId});
        QCOMPARE(idsIn(listOf(b)), QList<qint64> {});
        // The squish A sent just before unfriending no longer waits for B.
        QCOMPARE(probe->get(pendingPath, b.tokens.accessToken)
                     .json()
                     .value(QStringLiteral("items"))
                     .toArray()
                     .size(),
            0);
        // Hiding or showing a former friend, in either direction, answers FRIEND_NOT_FOUND.
        for (const QByteArray& method : {QByteArray("PUT"), QByteArray("DELETE")})
            QCOMPARE(probe->send(method, hiddenB, a.tokens.accessToken).code(),
                QStringLiteral("FRIEND_NOT_FOUND"));
        // Unfriending again is not found rather than a silent success, unlike repeated hiding.
        QCOMPARE(
            probe->send("DELETE", QStringLiteral("/api/v1/friends/%1").arg(b.userId), a.tokens.accessToken)
                .code(),
            QStringLiteral("FRIEND_NOT_FOUND"));
        QCOMPARE(squish(a, b.userId).code(), QStringLiteral("FRIEND_NOT_FOUND"));
    }

    void joiningFailsWithAMessageForTheUser_data()
    {
        QTest::addColumn<QString>("code"); // "own" and "replaced" stand for such codes
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorCode");
        // A well-formed code that belongs to nobody.
        QTest::newRow("nobody's") << QStringLiteral("NOBODY22") << 404 << QStringLiteral("INVITE_NOT_FOUND");
        // B's code taken before B regenerates it, so it was valid once.
        QTest::newRow("replaced") << QStringLiteral("replaced") << 404 << QStringLiteral("INVITE_NOT_FOUND");
        // A's own code, which cannot make A a friend of A.
        QTest::newRow("own") << QStringLiteral("own") << 400 << QStringLiteral("CANNOT_ADD_SELF");
        // Only blanks: after trimming nothing is left, so it is bad input rather than an unknown
        // code.
        QTest::newRow("blank") << QStringLiteral("  ") << 400 << QStringLiteral("INVALID_INPUT");
    }
    void joiningFailsWithAMessageForTheUser()
    {
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, errorCode);
        // The "own" and "replaced" rows are swapped for real codes only here, after init has made
        // the users.
        if (code == QLatin1String("own"))
            code = service->user(a.userId)->inviteCode;
        if (code == QLatin1String("replaced")) {
            // The code is read before regenerating, so the request below uses the replaced one.
            code = service->user(b.userId)->inviteCode;
            QCOMPARE(
                probe->send("POST", QStringLiteral("/api/v1/me/invite-code/regenerate"), b.tokens.accessToken)
                    .status,
                200);
        }
        const Answer answer = probe->sendJson(
            "POST", friendsPath, QJsonObject {{QStringLiteral("inviteCode"), code}}, a.tokens.accessToken);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.code(), errorCode);
        const QString message = answer.json().value(QStringLiteral("message")).toString();
        // Each error message must contain at least one Hangul syllable; QVERIFY2 prints the
        // message when it does not.
        QVERIFY2(message.contains(QRegularExpression(QStringLiteral("[가-힣]"))), qPrintable(message));
        // No failed join leaves a friendship behind.
        QCOMPARE(listOf(a).value(QStringLiteral("friends")).toArray().size(), 0);
    }
};

KERPLIN_TEST(FriendsTest)
#include "FriendsTest.moc"
