/*
 * Checks that JsonWriter writes compact JSON with fields in the order they were added. Values
 * include optionals, instants, dates, numbers, lists and nested writers. JsonReader then reads
 * back what was written unchanged, including 64-bit integers beyond double precision and text with
 * control characters and unpaired surrogates.
 */
#include "api/JsonWriter.h"

#include "TestMain.h"
#include "api/APICoding.h"
#include "api/JsonReader.h"

using namespace kerplin;

class JsonWriterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesFieldsInOrder()
    {
        // Both optionals are empty, so the two adders differ here: addOrNull still writes
        // "icon":null, while addIfPresent leaves "nickname" out entirely.
        const std::optional<QString> noIcon;
        const std::optional<QString> noNickname;
        const QByteArray json
            = JsonWriter()
                  .add("status", "WORKING")
                  .addOrNull("icon", noIcon)
                  .addIfPresent("nickname", noNickname)
                  .add("startedAt", *APICoding::parseDateTime(u"2024-03-05T08:30:00.987+09:00"))
                  .add("day", LocalDate(999, 1, 1))
                  .add("count", 3)
                  .add("ratio", 0.5)
                  .add("hidden", false)
                  .add("tags", QStringList {"a", "b"})
                  .add("segment",
                      JsonWriter().add("id", qint64(7)).addIfPresent("note", std::optional<QString>("x")))
                  .toJson();
        // The instant is written in UTC, and 08:30 at +09:00 becomes 23:30 the day before with a
        // Z. Its .987 milliseconds are dropped, and year 999 is padded to 0999.
        QCOMPARE(json,
            R"({"status":"WORKING","icon":null,"startedAt":"2024-03-04T23:30:00Z","day":"0999-01-01","count":3,)"
            R"("ratio":0.5,"hidden":false,"tags":["a","b"],"segment":{"id":7,"note":"x"}})");
    }

    void idsAboveDoublePrecisionRoundTrip()
    {
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so any pass through doubles
        // would change it; the int64 extremes cover both ends of the range.
        const QList<qint64> ids {
            9007199254740993LL, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
        const QByteArray json = JsonWriter().add("friendId", ids[0]).add("squishIds", ids).toJson();
        QCOMPARE(json,
            R"({"friendId":9007199254740993,"squishIds":[9007199254740993,9223372036854775807,)"
            R"(-9223372036854775808]})");
        const JsonReader r = JsonReader::parse(json);
        QCOMPARE(r.integer("friendId"), ids[0]);
        QCOMPARE(r.integerList("squishIds"), ids);
    }

    void escapesTextSoItReadsBack()
    {
        // Ends with surrogates that lost their partners: they too must survive.
        const QString text
            = QStringLiteral("따옴표 \" 역슬래시 \\ 줄\n탭\t벨\x07 🍫") + QChar(0xD83D) + u'x' + QChar(0xDC00);
        const QByteArray json = JsonWriter().add("nickname", text).toJson();
        QVERIFY(json.contains(R"(\")") && json.contains(R"(\u0007)") && json.contains(R"(\ud83dx\udc00)"));
        QCOMPARE(JsonReader::parse(json).string("nickname"), text);
    }
};

KERPLIN_TEST(JsonWriterTest)
#include "JsonWriterTest.moc"
