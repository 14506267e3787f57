/*
 * Checks that every request builder produces the exact method, path, query and body, byte for
 * byte, without any network. builders_data holds one row per builder, with a literal expected
 * value in each column. builders compares each row against the built APIRequestBase, using
 * queryText to flatten the query items into URL text. A final slot checks that the presence
 * heartbeat body is the same serialization as the Heartbeat record's own json().
 */
#include "TestMain.h"
#include "api/ActivityAPI.h"
#include "api/FriendAPI.h"
#include "api/MeAPI.h"
#include "api/PresenceAPI.h"
#include "api/SquishAPI.h"

#include <QTimeZone>

using namespace kerplin;

// Registers APIRequestBase as a metatype so QTest can hold it in a data column and QFETCH can copy
// it back out in builders().
Q_DECLARE_METATYPE(kerplin::APIRequestBase)

namespace {

// 2^53 + 1: the first id a double would change.
constexpr qint64 bigId = 9007199254740993;

// "name=value&bare", as the items will stand in the URL.
QString queryText(const APIRequestBase& request)
{
    QStringList items;
    for (const auto& item : request.query)
        items << (item.value ? item.name + u'=' + *item.value : item.name);
    return items.join(u'&');
}

// The +09:00 offset makes 09:00:00.250 local equal 00:00:00.250 UTC. The upload row expects
// "2024-01-05T00:00:00Z", so the body is written in UTC with the milliseconds dropped. The later
// bounds, +1800, +3600 and +3601 seconds, become 00:30:00Z, 01:00:00Z and 01:00:01Z.
QList<ActivityAPI::Segment> twoSegments()
{
    const QDateTime nine(QDate(2024, 1, 5), QTime(9, 0, 0, 250), QTimeZone(9 * 3600));
    return {{QStringLiteral("6f1c0d4e-0000-4000-8000-000000000001"), nine, nine.addSecs(1800)},
        {QStringLiteral("6f1c0d4e-0000-4000-8000-000000000002"), nine.addSecs(3600), nine.addSecs(3601)}};
}

// Takes any callable through an abbreviated template so a row can set only the Update fields it
// needs, inside one expression. Every field it does not touch keeps its default.
MeAPI::Update updateOf(auto fill)
{
    MeAPI::Update update;
    fill(update);
    return update;
}

} // namespace

// Every request builder: what goes on the wire, byte for byte.
class EndpointRequestsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void builders_data()
    {
        // Columns must be streamed in this order, because row() supplies the request and each
        // following << fills the next column.
        QTest::addColumn<APIRequestBase>("request");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body"); // "(none)" for a request without one

        const QByteArray none = "(none)";
        // Returns the new row's QTestData& so the remaining columns can be chained with <<
        // directly after the request.
        auto row = [](const char* name, const APIRequestBase& request) -> QTestData& {
            return QTest::newRow(name) << request;
        };

        row("upload", ActivityAPI::upload(twoSegments()))
            << "POST"
            << "/api/v1/activity/segments"
            << ""
            << QByteArray(R"({"segments":[)"
                          R"({"clientSegmentId":"6f1c0d4e-0000-4000-8000-000000000001",)"
                          R"("start":"2024-01-05T00:00:00Z","end":"2024-01-05T00:30:00Z"},)"
                          R"({"clientSegmentId":"6f1c0d4e-0000-4000-8000-000000000002",)"
                          R"("start":"2024-01-05T01:00:00Z","end":"2024-01-05T01:00:01Z"}]})");
        // An empty segment list still sends the "segments" key with an empty array rather than
        // leaving the key out.
        row("upload of nothing", ActivityAPI::upload({})) << "POST"
                                                          << "/api/v1/activity/segments"
                                                          << "" << QByteArray(R"({"segments":[]})");
        row("days", ActivityAPI::days({2024, 1, 5}, {2024, 2, 4})) << "GET"
                                                                   << "/api/v1/me/days"
                                                                   << "from=2024-01-05&to=2024-02-04" << none;
        // Shows that days() checks neither the order of the range nor the year. A year below 1000
        // is zero-padded to four digits, giving 0999.
        row("days reversed, unchecked", ActivityAPI::days({999, 12, 31}, {999, 1, 1}))
            << "GET"
            << "/api/v1/me/days"
            << "from=0999-12-31&to=0999-01-01" << none;
        row("current week", ActivityAPI::currentWeek()) << "GET"
                                                        << "/api/v1/me/weeks/current"
                                                        << "" << none;

        row("me", MeAPI::me()) << "GET"
                               << "/api/v1/me"
                               << "" << none;
        // Fields left unset are omitted from the body, so an Update with nothing set serializes to
        // an empty object.
        row("update of nothing", MeAPI::update({})) << "PATCH"
                                                    << "/api/v1/me"
                                                    << "" << QByteArray("{}");
        row("update of the nickname", MeAPI::update(updateOf([](auto& u) { u.nickname = "말랑 \"콩\""; })))
            << "PATCH"
            << "/api/v1/me"
            << "" << QByteArray("{\"nickname\":\"말랑 \\\"콩\\\"\"}");
        row("update of the pet kind", MeAPI::update(updateOf([](auto& u) {
            u.petKind = PetKind::honeycomb;
        }))) << "PATCH"
             << "/api/v1/me"
             << "" << QByteArray(R"({"petKind":"HONEYCOMB"})");
        // An empty decoration is sent as "" rather than omitted, which keeps "take it off"
        // distinct from "leave it alone".
        row("decoration taken off", MeAPI::update(updateOf([](auto& u) { u.decoration = ""; })))
            << "PATCH"
            << "/api/v1/me"
            << "" << QByteArray(R"({"decoration":""})");
        // The fields are assigned in reverse here, yet the expected body has them as nickname,
        // petKind, decoration, timezone. The key order therefore comes from the builder, not from
        // assignment order.
        row("update of every field", MeAPI::update(updateOf([](auto& u) {
            u.timezone = "Asia/Seoul";
            u.decoration = "snow-hat";
            u.petKind = PetKind::choco;
            u.nickname = "콩";
        }))) << "PATCH"
             << "/api/v1/me"
             << ""
             << QByteArray(
                    R"({"nickname":"콩","petKind":"CHOCO","decoration":"snow-hat","timezone":"Asia/Seoul"})");
        row("new invite code", MeAPI::regenerateInviteCode()) << "POST"
                                                              << "/api/v1/me/invite-code/regenerate"
                                                              << "" << none;
        row("today's mate", MeAPI::todayMate()) << "GET"
                                                << "/api/v1/me/today/mate"
                                                << "" << none;

        // A missing icon is still written as an explicit null under "icon", never dropped.
        row("heartbeat without an icon", PresenceAPI::heartbeat(ActivityStatus::working, std::nullopt))
            << "PUT"
            << "/api/v1/presence"
            << "" << QByteArray(R"({"status":"WORKING","icon":null})");
        row("heartbeat with an icon", PresenceAPI::heartbeat(ActivityStatus::away, StatusIcon::focus))
            << "PUT"
            << "/api/v1/presence"
            << "" << QByteArray(R"({"status":"AWAY","icon":"FOCUS"})");
        row("icon cleared", PresenceAPI::setStatusIcon(std::nullopt)) << "PUT"
                                                                      << "/api/v1/me/status-icon"
                                                                      << "" << QByteArray(R"({"icon":null})");
        row("icon chosen", PresenceAPI::setStatusIcon(StatusIcon::music))
            << "PUT"
            << "/api/v1/me/status-icon"
            << "" << QByteArray(R"({"icon":"MUSIC"})");

        row("friends", FriendAPI::list(false)) << "GET"
                                               << "/api/v1/friends"
                                               << "" << none;
        // includeHidden appears in the query only when it is true; list(false) sends no query at
        // all.
        row("friends with hidden ones", FriendAPI::list(true)) << "GET"
                                                               << "/api/v1/friends"
                                                               << "includeHidden=true" << none;
        // The invite code goes out exactly as given, with its surrounding spaces kept.
        row("add", FriendAPI::add(" ab-12 ")) << "POST"
                                              << "/api/v1/friends"
                                              << "" << QByteArray(R"({"inviteCode":" ab-12 "})");
        row("hide", FriendAPI::hide(42)) << "PUT"
                                         << "/api/v1/friends/42/hidden"
                                         << "" << none;
        // With bigId, the path must read ...993. A path built through a double would read ...992.
        row("hide a big id", FriendAPI::hide(bigId)) << "PUT"
                                                     << "/api/v1/friends/9007199254740993/hidden"
                                                     << "" << none;
        row("unhide", FriendAPI::unhide(42)) << "DELETE"
                                             << "/api/v1/friends/42/hidden"
                                             << "" << none;
        row("unfriend", FriendAPI::unfriend(42)) << "DELETE"
                                                 << "/api/v1/friends/42"
                                                 << "" << none;
        row("together", FriendAPI::together(7, 17)) << "GET"
                                                    << "/api/v1/friends/7/together"
                                                    << "weeks=17" << none;
        // together() sends a negative week count unchanged.
        row("together, weeks unchecked", FriendAPI::together(7, -1)) << "GET"
                                                                     << "/api/v1/friends/7/together"
                                                                     << "weeks=-1" << none;

        row("squish", SquishAPI::send(9)) << "POST"
                                          << "/api/v1/friends/9/squishes"
                                          << "" << none;
        row("pending squishes", SquishAPI::pending()) << "GET"
                                                      << "/api/v1/squishes/pending"
                                                      << "" << none;
        // The ids keep their given order, and bigId is written as exact integer text in the JSON
        // array.
        row("ack", SquishAPI::ack({3, bigId, 1}))
            << "POST"
            << "/api/v1/squishes/ack"
            << "" << QByteArray(R"({"squishIds":[3,9007199254740993,1]})");
        row("ack of nothing", SquishAPI::ack({})) << "POST"
                                                  << "/api/v1/squishes/ack"
                                                  << "" << QByteArray(R"({"squishIds":[]})");
    }
    void builders()
    {
        QFETCH(APIRequestBase, request);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        QCOMPARE(rawValue(request.method), method);
        QCOMPARE(request.path, path);
        QCOMPARE(queryText(request), query);
        // A request without a body maps to the same "(none)" sentinel the data column uses, so "no
        // body" and "empty body" never compare equal.
        QCOMPARE(request.body.value_or("(none)"), body);
        // Every builder in the table is expected to mark its request as needing authentication.
        QVERIFY(request.requiresAuth);
    }

    // The realtime "presence.update" carries the same record as the HTTP heartbeat.
    void heartbeatRecordIsTheHeartbeatBody()
    {
        const PresenceAPI::Heartbeat report {ActivityStatus::resting, StatusIcon::code};
        // The expected text has no whitespace, so json().toJson() here yields the compact form,
        // the same bytes the heartbeat body carries.
        QCOMPARE(report.json().toJson(), R"({"status":"RESTING","icon":"CODE"})");
        QCOMPARE(PresenceAPI::heartbeat(report.status, report.icon).body, report.json().toJson());
    }
};

KERPLIN_TEST(EndpointRequestsTest)
#include "EndpointRequestsTest.moc"
