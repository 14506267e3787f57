/*
 * Tests how Tokens writes and reads its item JSON, and how TokenResponse turns a relative lifetime
 * into Tokens with an absolute expiry. The item keeps the two token strings plus accessExpiresAt,
 * a JSON number of seconds since 2001-01-01 UTC that may carry a fraction. Reading gives nothing
 * unless both tokens are strings and the expiry is a number that maps onto a valid date. Each case
 * builds its own values, so no state is shared.
 */
#include "api/Tokens.h"

#include "TestMain.h"
#include "api/JsonReader.h"
#include "api/TokenResponse.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace kerplin;

class TokensTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void itemJsonCountsSecondsFrom2001()
    {
        const Tokens tokens {"acc", "ref", QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC)};
        const QJsonObject item = QJsonDocument::fromJson(tokens.itemJson()).object();
        QCOMPARE(item.value("accessToken").toString(), QStringLiteral("acc"));
        QCOMPARE(item.value("refreshToken").toString(), QStringLiteral("ref"));
        QVERIFY(item.value("accessExpiresAt").isDouble());
        // 2001-01-01 00:01 UTC is 60 s after the reference instant, so exactly 60 is stored, and
        // only the three keys are written.
        QCOMPARE(item.value("accessExpiresAt").toDouble(), 60.0);
        QCOMPARE(item.size(), 3);
    }

    void itemJsonRoundTripsWithMilliseconds()
    {
        // Quote, backslash and non-ASCII text exercise JSON escaping, and the 250 ms part checks
        // that fractional seconds survive the round trip.
        const Tokens tokens {"a\"\\b", "토큰", QDateTime(QDate(2026, 1, 5), QTime(9, 0, 1, 250), Qt::UTC)};
        QCOMPARE(Tokens::fromItemJson(tokens.itemJson()), std::optional(tokens));
        // An expiry before 2001 is stored as negative seconds, which must read back unchanged.
        const Tokens before2001 {"a", "r", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 500), Qt::UTC)};
        QCOMPARE(Tokens::fromItemJson(before2001.itemJson()), std::optional(before2001));
    }

    void readsTheItem_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expiry"); // ISO with ms, or "none"
        QTest::newRow("integer seconds")
            << QByteArray(R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":60})")
            << "2001-01-01T00:01:00.000Z";
        // 789000000 s is 9131 days (25 years with six leap days) plus 81600 s, i.e. 22:40. The .5
        // gives the 500 ms. The unknown key "x" is ignored.
        QTest::newRow("fraction") << QByteArray(
            R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":789000000.5,"x":1})")
                                  << "2026-01-01T22:40:00.500Z";
        QTest::newRow("negative") << QByteArray(
            R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":-1})")
                                  << "2000-12-31T23:59:59.000Z";
        QTest::newRow("expiry as text") << QByteArray(
            R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":"2026-01-05T09:00:00Z"})")
                                        << "none";
        QTest::newRow("expiry null") << QByteArray(
            R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":null})")
                                     << "none";
        // 1e300 seconds lies outside the range of QDateTime, so the item is refused.
        QTest::newRow("expiry beyond the calendar")
            << QByteArray(R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":1e300})") << "none";
        QTest::newRow("no refresh token")
            << QByteArray(R"({"accessToken":"a","accessExpiresAt":60})") << "none";
        QTest::newRow("token a number")
            << QByteArray(R"({"accessToken":1,"refreshToken":"r","accessExpiresAt":60})") << "none";
        QTest::newRow("not JSON") << QByteArray("acc:ref:60") << "none";
        QTest::newRow("empty") << QByteArray() << "none";
    }
    void readsTheItem()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expiry);
        const auto tokens = Tokens::fromItemJson(json);
        // A refused item yields an empty optional, shown here as "none".
        QCOMPARE(
            tokens ? tokens->accessExpiresAt.toUTC().toString(Qt::ISODateWithMs) : QStringLiteral("none"),
            expiry);
    }

    void tokenResponseExpiresFromReceipt()
    {
        const TokenResponse response = TokenResponse::decode(JsonReader::parse(
            R"({"accessToken":"a","refreshToken":"r","expiresIn":900,"tokenType":"Bearer"})"));
        const QDateTime now(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
        const Tokens tokens = response.tokens(now);
        QCOMPARE(tokens, (Tokens {"a", "r", now.addSecs(900)}));

        // The largest possible expiresIn must still give a valid expiry far in the future rather
        // than wrapping around.
        const TokenResponse huge {"a", "r", std::numeric_limits<qint64>::max()};
        QVERIFY(huge.tokens(now).accessExpiresAt.isValid());
        QVERIFY(huge.tokens(now).accessExpiresAt > now.addYears(99));
    }
};

KERPLIN_TEST(TokensTest)
#include "TokensTest.moc"
