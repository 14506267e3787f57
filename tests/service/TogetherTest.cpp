/*
 * Tests the together endpoint, the week summary's togetherDays and today's mate over HTTP. init()
 * starts the service at t0 with A in Seoul and B and C in UTC, with only A and B friends. Each
 * test uploads working segments through the API before reading the answers back. The helpers wrap
 * each request with the given user's access token.
 */
#include "ServiceProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QJsonArray>

using namespace kerplin::testservice;
using namespace kerplin::testservice::test;

namespace {
// A Wednesday; 21:00 in Seoul.
const QDateTime t0(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

QJsonObject day(const QString& date, int minutes)
{
    return QJsonObject {{QStringLiteral("date"), date}, {QStringLiteral("minutes"), minutes}};
}
} // namespace

// Minutes together from overlapping working time, the week's days together and today's mate.
class TogetherTest : public ServiceTestCase
{
    Q_OBJECT
    TestService::SignedInUser a; // in Seoul
    TestService::SignedInUser b;
    TestService::SignedInUser c;

    TestService::SignedInUser signedIn(const QString& nickname, const QString& petKind, const QString& zone)
    {
        return service->createSignedInUser({nickname, petKind, zone});
    }

    // Segments as {id, start, end} triples of text.
    void upload(const TestService::SignedInUser& user, const QList<QStringList>& segments)
    {
        QJsonArray list;
        for (const QStringList& s : segments)
            list.append(QJsonObject {{QStringLiteral("clientSegmentId"), s[0]},
                {QStringLiteral("start"), s[1]}, {QStringLiteral("end"), s[2]}});
        const Answer answer = probe->sendJson("POST", QStringLiteral("/api/v1/activity/segments"),
            QJsonObject {{QStringLiteral("segments"), list}}, user.tokens.accessToken);
        // Every segment of an upload must be accepted, so a rejected segment shows up here rather
        // than as wrong minutes later.
        QCOMPARE(answer.json().value(QStringLiteral("accepted")).toInt(), segments.size());
    }

    Answer together(const TestService::SignedInUser& user, qint64 friendId, const QString& query = {})
    {
        // The query is appended as given, leading "?" included.
        return probe->get(QStringLiteral("/api/v1/friends/%1/together%2").arg(friendId).arg(query),
            user.tokens.accessToken);
    }

    QJsonArray togetherDays(const TestService::SignedInUser& user, qint64 friendId)
    {
        return together(user, friendId).json().value(QStringLiteral("days")).toArray();
    }

    int weekTogetherDays(const TestService::SignedInUser& user)
    {
        return probe->get(QStringLiteral("/api/v1/me/weeks/current"), user.tokens.accessToken)
            .json()
            .value(QStringLiteral("togetherDays"))
            .toInt();
    }

    QJsonObject mateOf(const TestService::SignedInUser& user)
    {
        return probe->get(QStringLiteral("/api/v1/me/today/mate"), user.tokens.accessToken).json();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startService(t0));
        a = signedIn(QStringLiteral("초코"), QStringLiteral("CHOCO"), QStringLiteral("Asia/Seoul"));
        b = signedIn(QStringLiteral("버터"), QStringLiteral("BUTTER"), QStringLiteral("UTC"));
        c = signedIn(QStringLiteral("호빵"), QStringLiteral("HOBBANG"), QStringLiteral("UTC"));
        service->makeFriends(a.userId, b.userId);
    }
    void cleanup() { stopService(); }

    void minutesTogetherComeFromOverlappingWorkPerDayOfWhoAsks()
    {
        // For A in Seoul: a1 and b1 overlap 01:00-02:00Z, 60 min on Mar 2. a2 and b2 overlap 60
        // min, split 30 on Mar 2 and 30 on Mar 3 there. a3 and b3 share only 30 s. So A sees Mar 2
        // with 90 and Mar 3 with 30, and B in UTC sees Mar 2 with 120.
        upload(a,
            {{"a1", "2026-03-02T00:00:00Z", "2026-03-02T02:00:00Z"},
                // 23:30 to 00:30 in Seoul: half on each side of midnight there.
                {"a2", "2026-03-02T14:30:00Z", "2026-03-02T15:30:00Z"},
                {"a3", "2026-03-01T05:00:00Z", "2026-03-01T06:00:00Z"}});
        upload(b,
            {{"b1", "2026-03-02T01:00:00Z", "2026-03-02T03:00:00Z"},
                {"b2", "2026-03-02T14:30:00Z", "2026-03-02T15:30:00Z"},
                // Half a minute together is no minute.
                {"b3", "2026-03-01T05:59:30Z", "2026-03-01T07:00:00Z"}});

        const Answer fromA = together(a, b.userId, QStringLiteral("?weeks=17"));
        QCOMPARE(fromA.status, 200);
        QCOMPARE(fromA.json(),
            (QJsonObject {{QStringLiteral("from"), QStringLiteral("2025-11-06")},
                {QStringLiteral("to"), QStringLiteral("2026-03-04")},
                {QStringLiteral("days"),
                    QJsonArray {
                        day(QStringLiteral("2026-03-02"), 90), day(QStringLiteral("2026-03-03"), 30)}},
                {QStringLiteral("totalDays"), 2}}));
        QCOMPARE(togetherDays(b, a.userId), QJsonArray {day(QStringLiteral("2026-03-02"), 120)});
        // One week is 7 days ending today: 2026-03-04 minus 6 days is 2026-02-26.
        QCOMPARE(
            together(a, b.userId, QStringLiteral("?weeks=1")).json().value(QStringLiteral("from")).toString(),
            QStringLiteral("2026-02-26"));
        // A's together days this week are Mar 2 and Mar 3; B's, in UTC, are only Mar 2; C has no
        // friend.
        QCOMPARE(weekTogetherDays(a), 2);
        QCOMPARE(weekTogetherDays(b), 1);
        QCOMPARE(weekTogetherDays(c), 0);

        // Working now counts as it goes; a stretch that ended stays.
        QCOMPARE(probe
                     ->send("PUT", QStringLiteral("/api/v1/presence"), a.tokens.accessToken,
                         R"({"status":"WORKING","icon":null})")
                     .status,
            204);
        // A has been WORKING since t0 through the presence PUT. After 1800 s both have worked
        // 12:00-12:30Z, which is 21:00-21:30 on Mar 4 in Seoul, giving A a third day.
        service->startWorking(b.userId);
        service->advance(1800);
        QCOMPARE(togetherDays(a, b.userId).last(), day(QStringLiteral("2026-03-04"), 30));
        QCOMPARE(weekTogetherDays(a), 3);
        service->stopWorking(b.userId);
        // With B stopped, A working on alone adds nothing, and the ended stretch still counts 30
        // for both.
        service->advance(600);
        QCOMPARE(togetherDays(a, b.userId).last(), day(QStringLiteral("2026-03-04"), 30));
        QCOMPARE(togetherDays(b, a.userId).last(), day(QStringLiteral("2026-03-04"), 30));
    }

    void togetherAsksForAFriendAndAFewWeeks_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("ofFriend");
        QTest::addColumn<QString>("code");
        // Rows without a code expect 200 with no days, since nothing is uploaded. The non-friend
        // row has valid weeks, so only the friend check can fail.
        QTest::newRow("no weeks") << QString() << true << QString();
        QTest::newRow("53 weeks") << QStringLiteral("?weeks=53") << true << QString();
        QTest::newRow("0 weeks") << QStringLiteral("?weeks=0") << true << QStringLiteral("INVALID_INPUT");
        QTest::newRow("54 weeks") << QStringLiteral("?weeks=54") << true << QStringLiteral("INVALID_INPUT");
        QTest::newRow("words") << QStringLiteral("?weeks=many") << true << QStringLiteral("INVALID_INPUT");
        QTest::newRow("no friend") << QStringLiteral("?weeks=17") << false
                                   << QStringLiteral("FRIEND_NOT_FOUND");
    }
    void togetherAsksForAFriendAndAFewWeeks()
    {
        QFETCH(QString, query);
        QFETCH(bool, ofFriend);
        QFETCH(QString, code);
        // With ofFriend false, the request asks about C, who is not A's friend here.
        const Answer answer = together(a, ofFriend ? b.userId : c.userId, query);
        QCOMPARE(answer.code(), code);
        if (code.isEmpty()) {
            QCOMPARE(answer.status, 200);
            QCOMPARE(answer.json().value(QStringLiteral("totalDays")).toInt(), 0);
        }
    }

    void todaysMateIsTheFriendWithTheMostTimeTogetherToday()
    {
        const auto d = signedIn(QStringLiteral("땅콩"), QStringLiteral("PEANUT"), QStringLiteral("UTC"));
        service->makeFriends(a.userId, c.userId);
        service->makeFriends(a.userId, d.userId);
        // Nothing is uploaded yet, so A's mate is an empty object.
        QCOMPARE(mateOf(a), QJsonObject());

        // Today in Seoul began at 15:00 UTC yesterday; the long morning with B was the day before.
        upload(a,
            {{"a-yesterday", "2026-03-03T00:00:00Z", "2026-03-03T03:00:00Z"},
                {"a-today", "2026-03-04T10:00:00Z", "2026-03-04T11:30:00Z"}});
        upload(b,
            {{"b-yesterday", "2026-03-03T00:00:00Z", "2026-03-03T03:00:00Z"},
                {"b-today", "2026-03-04T10:00:00Z", "2026-03-04T10:20:00Z"}});
        // Today in Seoul A worked 10:00-11:30Z: B overlaps 20 min, C 45 min, and D starts as A
        // stops, giving 0. B's 180 min fall on Mar 3 in Seoul.
        upload(c, {{"c-today", "2026-03-04T10:30:00Z", "2026-03-04T11:15:00Z"}});
        upload(d, {{"d-today", "2026-03-04T11:30:00Z", "2026-03-04T12:00:00Z"}});

        const QJsonObject mateC {{QStringLiteral("mate"),
            QJsonObject {{QStringLiteral("id"), c.userId},
                {QStringLiteral("nickname"), QStringLiteral("호빵")},
                {QStringLiteral("petKind"), QStringLiteral("HOBBANG")},
                {QStringLiteral("decoration"), QJsonValue()}}}};
        // C wins with 45 minutes over B's 20; decoration is null, as none was set.
        QCOMPARE(mateOf(a), mateC);
        // A hidden mate is still named; the app decides what to show.
        QCOMPARE(
            probe->send(
                     "PUT", QStringLiteral("/api/v1/friends/%1/hidden").arg(c.userId), a.tokens.accessToken)
                .status,
            204);
        QCOMPARE(mateOf(a), mateC);
        // C, in UTC, has only A as a friend, with 45 minutes together today.
        QCOMPARE(mateOf(c).value(QStringLiteral("mate")).toObject().value(QStringLiteral("id")).toInteger(),
            a.userId);
        // D shares no minute with A, so D has no mate and gets an empty object.
        QCOMPARE(mateOf(d), QJsonObject());
    }
};

KERPLIN_TEST(TogetherTest)
#include "TogetherTest.moc"
