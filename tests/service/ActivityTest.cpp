/*
 * Drives the test service over its HTTP routes, as a client would, with one signed-in user per
 * test. The user is made fresh in init with Seoul as the time zone, on a service whose clock
 * starts at t0, and the service is stopped in cleanup. Uploads, day lists and the current week are
 * checked against hand-worked numbers, and refusals by status, code and first field error. Some
 * tests also read the service's stored user directly, to see what was kept. The last tests cover
 * profile edits, invite codes, presence and the status icon.
 */
#include "ServiceProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QJsonArray>

using namespace kerplin::testservice;
using namespace kerplin::testservice::test;

namespace {
// A Wednesday.
const QDateTime t0(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

// One upload item; the instants are passed as written, so a test can send ones without a zone or
// with an offset.
QJsonObject segment(const QString& id, const QString& start, const QString& end)
{
    return QJsonObject {{QStringLiteral("clientSegmentId"), id}, {QStringLiteral("start"), start},
        {QStringLiteral("end"), end}};
}

QJsonObject uploadBody(const QJsonArray& segments)
{
    return QJsonObject {{QStringLiteral("segments"), segments}};
}
} // namespace

// Activity upload and the day and week records, plus the profile and presence routes.
class ActivityTest : public ServiceTestCase
{
    Q_OBJECT
    TestService::SignedInUser user;

    // Posts to the upload route as the signed-in user and returns the answer.
    Answer upload(const QJsonArray& segments)
    {
        return probe->sendJson("POST", QStringLiteral("/api/v1/activity/segments"), uploadBody(segments),
            user.tokens.accessToken);
    }

private Q_SLOTS:
    void init()
    {
        // The service clock reads t0, Wednesday 12:00 UTC, which is 21:00 Wednesday in Seoul.
        QVERIFY(startService(t0));
        // Seoul as the time zone puts every day and week query nine hours ahead of UTC.
        user = service->createSignedInUser(
            {std::nullopt, QStringLiteral("CHOCO"), QStringLiteral("Asia/Seoul")});
    }
    void cleanup() { stopService(); }

    void uploadsBecomeDaysInTheUsersZoneAndAResentIdCountsOnce()
    {
        // 23:50Z on the 2nd is 08:50 on the 3rd in Seoul.
        const Answer first = upload({segment(QStringLiteral("s1"), QStringLiteral("2026-03-02T23:50:00Z"),
                                         QStringLiteral("2026-03-03T00:20:00Z")),
            segment(QStringLiteral("s2"), QStringLiteral("2026-03-04T01:00:00.250Z"),
                QStringLiteral("2026-03-04T11:00:00+09:00"))});
        // Both are accepted as sent; s2's end carries a +09:00 offset, which is the same instant
        // as 02:00Z.
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json(),
            (QJsonObject {{QStringLiteral("accepted"), 2}, {QStringLiteral("adjusted"), 0},
                {QStringLiteral("rejected"), QJsonArray()}}));

        // s1 grew while it was open and is sent again.
        QCOMPARE(upload({segment(QStringLiteral("s1"), QStringLiteral("2026-03-02T23:50:00Z"),
                            QStringLiteral("2026-03-03T00:50:00Z"))})
                     .status,
            200);

        // Queried in Seoul time: re-sent s1, 23:50Z to 00:50Z, is 08:50 to 09:50 on the 3rd; s2 is
        // 10:00 to 11:00 on the 4th, its 250 ms dropped.
        const Answer days = probe->get(
            QStringLiteral("/api/v1/me/days?from=2026-03-01&to=2026-03-04"), user.tokens.accessToken);
        QCOMPARE(days.status, 200);
        const QJsonArray list = days.json().value(QStringLiteral("days")).toArray();
        QCOMPARE(list.size(), 2);
        // Slots 17, 18 and 19 for 08:30, 09:00 and 09:30 hold the one hour of the replaced s1, not
        // the first 30 minutes added on.
        const QString slots3
            = QString(17, QLatin1Char('0')) + QStringLiteral("111") + QString(28, QLatin1Char('0'));
        // Slots 20 and 21 for 10:00 and 10:30.
        const QString slots4
            = QString(20, QLatin1Char('0')) + QStringLiteral("11") + QString(26, QLatin1Char('0'));
        QCOMPARE(list[0].toObject(),
            (QJsonObject {{QStringLiteral("date"), QStringLiteral("2026-03-03")},
                {QStringLiteral("seconds"), 3600}, {QStringLiteral("slots"), slots3}}));
        QCOMPARE(list[1].toObject(),
            (QJsonObject {{QStringLiteral("date"), QStringLiteral("2026-03-04")},
                {QStringLiteral("seconds"), 3600}, {QStringLiteral("slots"), slots4}}));

        // In Seoul it is Wednesday the 4th, so the week runs from Monday the 2nd, holds both days
        // and sums to 7200.
        const Answer week = probe->get(QStringLiteral("/api/v1/me/weeks/current"), user.tokens.accessToken);
        QCOMPARE(week.json(),
            (QJsonObject {{QStringLiteral("weekStart"), QStringLiteral("2026-03-02")},
                {QStringLiteral("seconds"), 7200}, {QStringLiteral("togetherDays"), 0}}));
    }

    void rejectedAndAdjustedSegments()
    {
        service->rejectSegments({QStringLiteral("marked")}, QStringLiteral("DUPLICATE"));
        // With now at 12:00: "marked" is refused by id; "backwards" has end equal to start;
        // "runs-ahead" ends 60 minutes late and is cut; "a-bit-ahead" ends exactly 5 minutes late
        // and is kept; "all-ahead" lies wholly after now.
        const Answer answer = upload({
            segment(QStringLiteral("marked"), QStringLiteral("2026-03-04T09:00:00Z"),
                QStringLiteral("2026-03-04T09:10:00Z")),
            segment(QStringLiteral("backwards"), QStringLiteral("2026-03-04T09:10:00Z"),
                QStringLiteral("2026-03-04T09:10:00Z")),
            segment(QStringLiteral("runs-ahead"), QStringLiteral("2026-03-04T11:30:00Z"),
                QStringLiteral("2026-03-04T13:00:00Z")),
            segment(QStringLiteral("a-bit-ahead"), QStringLiteral("2026-03-04T11:00:00Z"),
                QStringLiteral("2026-03-04T12:05:00Z")),
            segment(QStringLiteral("all-ahead"), QStringLiteral("2026-03-04T12:30:00Z"),
                QStringLiteral("2026-03-04T13:00:00Z")),
        });
        QCOMPARE(answer.status, 200);
        const QJsonObject json = answer.json();
        // "runs-ahead" and "a-bit-ahead" are stored; only "runs-ahead" was cut.
        QCOMPARE(json.value(QStringLiteral("accepted")).toInt(), 2);
        QCOMPARE(json.value(QStringLiteral("adjusted")).toInt(), 1);
        const QJsonArray expected {
            QJsonObject {{QStringLiteral("clientSegmentId"), QStringLiteral("marked")},
                {QStringLiteral("reason"), QStringLiteral("DUPLICATE")}},
            QJsonObject {{QStringLiteral("clientSegmentId"), QStringLiteral("backwards")},
                {QStringLiteral("reason"), QStringLiteral("END_NOT_AFTER_START")}},
            QJsonObject {{QStringLiteral("clientSegmentId"), QStringLiteral("all-ahead")},
                {QStringLiteral("reason"), QStringLiteral("IN_FUTURE")}},
        };
        // Rejections are listed in upload order; "backwards" is rejected alone rather than
        // refusing the whole upload, since this service is not in strict mode.
        QCOMPARE(json.value(QStringLiteral("rejected")).toArray(), expected);
        // 11:00 to 12:05 (inside the tolerance) joined by 11:30 to 12:00 (cut back to now).
        QCOMPARE(service->user(user.userId)
                     ->activity.seconds(QTimeZone::utc(), QDate(2026, 3, 4), QDate(2026, 3, 4)),
            3900);
    }

    void malformedUploadsAreRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        // One valid item, repeated to build a body one item over the 200 limit.
        const QByteArray good
            = R"({"clientSegmentId":"x","start":"2026-03-04T09:00:00Z","end":"2026-03-04T09:10:00Z"})";
        QByteArray many = "{\"segments\":[" + good;
        for (int i = 0; i < 200; ++i)
            many += ',' + good;
        // The first item plus 200 more makes 201.
        QTest::newRow("201 segments") << (many + "]}") << QStringLiteral("segments");
        QTest::newRow("no segments key") << QByteArray("{}") << QStringLiteral("segments");
        // An instant with no Z or offset is refused even though the end is valid.
        QTest::newRow("instant without zone") << QByteArray(
            R"({"segments":[{"clientSegmentId":"x","start":"2026-03-04T09:00:00","end":"2026-03-04T09:10:00Z"}]})")
                                              << QStringLiteral("segments[0].start");
        QTest::newRow("id missing") << QByteArray(
            R"({"segments":[{"start":"2026-03-04T09:00:00Z","end":"2026-03-04T09:10:00Z"}]})")
                                    << QStringLiteral("segments[0].clientSegmentId");
        QTest::newRow("segment not an object")
            << QByteArray(R"({"segments":[3]})") << QStringLiteral("segments[0]");
    }
    // Each case is refused with 400 and INVALID_INPUT, names the expected field first, and leaves
    // nothing stored.
    void malformedUploadsAreRefusedWhole()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        const Answer answer
            = probe->send("POST", QStringLiteral("/api/v1/activity/segments"), user.tokens.accessToken, body);
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.code(), QStringLiteral("INVALID_INPUT"));
        const QJsonArray errors = answer.json().value(QStringLiteral("fieldErrors")).toArray();
        QVERIFY(!errors.isEmpty());
        QCOMPARE(errors.first().toObject().value(QStringLiteral("field")).toString(), field);
        QCOMPARE(service->user(user.userId)->activity.segmentCount(), 0);
    }

    void dayQueriesAreChecked_data()
    {
        QTest::addColumn<QString>("query");
        // With no query at all, both "from" and "to" are missing.
        QTest::newRow("no dates") << QString();
        // A one-digit month fails the yyyy-MM-dd form.
        QTest::newRow("short month") << QStringLiteral("from=2026-3-01&to=2026-03-04");
        // February 30 has the right form but is not a date.
        QTest::newRow("no such day") << QStringLiteral("from=2026-02-30&to=2026-03-04");
        // A reversed range has valid dates but fails the order check.
        QTest::newRow("reversed") << QStringLiteral("from=2026-03-04&to=2026-03-01");
    }
    void dayQueriesAreChecked()
    {
        QFETCH(QString, query);
        const Answer answer = probe->get(QStringLiteral("/api/v1/me/days?") + query, user.tokens.accessToken);
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.code(), QStringLiteral("INVALID_INPUT"));
    }

    void profileRecordAndPartialUpdate()
    {
        const Answer me = probe->get(QStringLiteral("/api/v1/me"), user.tokens.accessToken);
        const QJsonObject record = me.json();
        QCOMPARE(record.value(QStringLiteral("id")).toInteger(), user.userId);
        // The id must need more than 32 bits.
        QVERIFY(user.userId > (qint64(1) << 32));
        QVERIFY(record.value(QStringLiteral("nickname")).isNull());
        QVERIFY(record.value(QStringLiteral("decoration")).isNull());
        QVERIFY(record.value(QStringLiteral("statusIcon")).isNull());
        QCOMPARE(record.value(QStringLiteral("timezone")).toString(), QStringLiteral("Asia/Seoul"));
        // createdAt is the service clock at sign-in, t0.
        QCOMPARE(
            record.value(QStringLiteral("createdAt")).toString(), QStringLiteral("2026-03-04T12:00:00Z"));
        QCOMPARE(record.value(QStringLiteral("inviteCode")).toString().size(), 8);

        // A partial update: the nickname is stored without its surrounding spaces, and petKind,
        // not sent, keeps CHOCO.
        const Answer changed = probe->sendJson("PATCH", QStringLiteral("/api/v1/me"),
            QJsonObject {{QStringLiteral("nickname"), QStringLiteral(" 말랑 ")},
                {QStringLiteral("decoration"), QStringLiteral("snow-hat")}},
            user.tokens.accessToken);
        QCOMPARE(changed.status, 200);
        QCOMPARE(changed.json().value(QStringLiteral("nickname")).toString(), QStringLiteral("말랑"));
        QCOMPARE(changed.json().value(QStringLiteral("decoration")).toString(), QStringLiteral("snow-hat"));
        QCOMPARE(changed.json().value(QStringLiteral("petKind")).toString(), QStringLiteral("CHOCO"));

        // Only decoration is sent, so the nickname set just before survives.
        const Answer cleared = probe->sendJson("PATCH", QStringLiteral("/api/v1/me"),
            QJsonObject {{QStringLiteral("decoration"), QString()}}, user.tokens.accessToken);
        QVERIFY(cleared.json().value(QStringLiteral("decoration")).isNull());
        QCOMPARE(cleared.json().value(QStringLiteral("nickname")).toString(), QStringLiteral("말랑"));

        // Both bad fields are reported together in one refusal.
        const Answer bad = probe->sendJson("PATCH", QStringLiteral("/api/v1/me"),
            QJsonObject {{QStringLiteral("petKind"), QStringLiteral("DRAGON")},
                {QStringLiteral("timezone"), QStringLiteral("Mars/Base")}},
            user.tokens.accessToken);
        QCOMPARE(bad.status, 400);
        QCOMPARE(bad.json().value(QStringLiteral("fieldErrors")).toArray().size(), 2);

        const Answer code = probe->send(
            "POST", QStringLiteral("/api/v1/me/invite-code/regenerate"), user.tokens.accessToken);
        const QString inviteCode = code.json().value(QStringLiteral("inviteCode")).toString();
        // Regenerating yields a new code whose URL is the service base plus /invite/ and the code.
        QVERIFY(inviteCode != record.value(QStringLiteral("inviteCode")).toString());
        QCOMPARE(code.json().value(QStringLiteral("inviteUrl")).toString(),
            service->baseUrl().toString() + QStringLiteral("/invite/") + inviteCode);
    }

    void presenceAndStatusIcon()
    {
        const auto put = [this](const QString& path, const QByteArray& body) {
            // Returns only the status; bodies are sent raw so a test can omit a key or send null.
            return probe->send("PUT", path, user.tokens.accessToken, body).status;
        };
        // Starting WORKING records the service clock as workingSince.
        QCOMPARE(put(QStringLiteral("/api/v1/presence"), R"({"status":"WORKING","icon":null})"), 204);
        // A reference into the stored user, so later PUTs show through it.
        const Presence& presence = service->user(user.userId)->presence;
        QCOMPARE(presence.status, QStringLiteral("WORKING"));
        QCOMPARE(presence.workingSince, t0);
        // The icon key is required even when null.
        QCOMPARE(put(QStringLiteral("/api/v1/presence"), R"({"status":"WORKING"})"), 400);
        QCOMPARE(put(QStringLiteral("/api/v1/presence"), R"({"status":"BUSY","icon":null})"), 400);
        // Leaving WORKING clears workingSince.
        QCOMPARE(put(QStringLiteral("/api/v1/presence"), R"({"status":"AWAY","icon":"STUDY"})"), 204);
        QCOMPARE(presence.status, QStringLiteral("AWAY"));
        QVERIFY(!presence.workingSince);

        QCOMPARE(put(QStringLiteral("/api/v1/me/status-icon"), R"({"icon":"MUSIC"})"), 204);
        QCOMPARE(service->user(user.userId)->statusIcon, QStringLiteral("MUSIC"));
        // A null icon clears the stored one.
        QCOMPARE(put(QStringLiteral("/api/v1/me/status-icon"), R"({"icon":null})"), 204);
        QVERIFY(!service->user(user.userId)->statusIcon);
        // A missing key and a lower-case name are both refused.
        QCOMPARE(put(QStringLiteral("/api/v1/me/status-icon"), R"({})"), 400);
        QCOMPARE(put(QStringLiteral("/api/v1/me/status-icon"), R"({"icon":"music"})"), 400);
    }
};

KERPLIN_TEST(ActivityTest)
#include "ActivityTest.moc"
