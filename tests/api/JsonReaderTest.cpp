/*
 * Tests JsonReader, which parses a JSON object and reads typed fields, reporting each failure with
 * a path and a reason. readV reads field "v" with the accessor named by a row and turns the value
 * into text. fields() runs readV under test::decodingFailure, which returns the failure's
 * description or "no failure", and compares whichever applies. Other slots cover telling a missing
 * key from a null one, exact 64-bit id lists, and the rejection of input that is not a JSON
 * object.
 */
#include "api/JsonReader.h"

#include "DecodingFailure.h"
#include "TestMain.h"

using namespace kerplin;

namespace {

// Reads field "v" of `json` the way `how` names and describes what came out.
QString readV(const QByteArray& json, const QString& how)
{
    const JsonReader r = JsonReader::parse(json);
    // Turns an empty optional into "absent", so a missing or null optional field can be told apart
    // from a read that fails.
    auto orAbsent = [](const auto& value, auto describe) {
        return value ? describe(*value) : QStringLiteral("absent");
    };
    if (how == u"string")
        return r.string("v");
    if (how == u"optionalString")
        return orAbsent(r.optionalString("v"), [](const QString& s) { return s; });
    if (how == u"boolean")
        return r.boolean("v") ? "true" : "false";
    if (how == u"integer")
        return QString::number(r.integer("v"));
    // QString::number on the double prints 0.25 as "0.25".
    if (how == u"number")
        return QString::number(r.number("v"));
    // ISODateWithMs prints a UTC instant with a Z suffix, so the +09:00 row expects the UTC time
    // on the previous day.
    if (how == u"instant")
        return r.instant("v").toString(Qt::ISODateWithMs);
    if (how == u"optionalInstant")
        return orAbsent(
            r.optionalInstant("v"), [](const QDateTime& t) { return t.toString(Qt::ISODateWithMs); });
    if (how == u"date")
        return r.date("v").toString();
    if (how == u"optionalDate")
        return orAbsent(r.optionalDate("v"), [](const LocalDate& d) { return d.toString(); });
    if (how == u"stringList")
        return r.stringList("v").join(u'|');
    if (how == u"optionalRecord")
        return orAbsent(r.optionalRecord("v"), [](const JsonReader& inner) { return inner.string("name"); });
    // Every other name has been handled above, so in debug builds a misspelled how stops here.
    Q_ASSERT(how == u"recordList ids");
    QStringList ids;
    for (const JsonReader& item : r.recordList("v"))
        ids << QString::number(item.integer("id"));
    return ids.join(u'|');
}

} // namespace

class JsonReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void presenceTellsMissingNullAndValue()
    {
        const JsonReader r = JsonReader::parse(R"({"a": null, "b": 0, "c": ""})");
        // presence() tells a missing key from an explicit null. 0 and "" count as values, not as
        // absence.
        QCOMPARE(r.presence("missing"), JsonReader::Presence::missing);
        QCOMPARE(r.presence("a"), JsonReader::Presence::null);
        QCOMPARE(r.presence("b"), JsonReader::Presence::value);
        QCOMPARE(r.presence("c"), JsonReader::Presence::value);
    }

    void fields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("result"); // the value read, or the failure's description

        QTest::newRow("string") << QByteArray(R"({"v": "초코", "extra": [1]})") << "string"
                                << "초코";
        QTest::newRow("string missing") << QByteArray(R"({})") << "string"
                                        << R"("v" is missing)";
        QTest::newRow("string null") << QByteArray(R"({"v": null})") << "string"
                                     << R"("v" is null)";
        QTest::newRow("number as string") << QByteArray(R"({"v": 1})") << "string"
                                          << R"("v" is not a string)";
        QTest::newRow("optional missing") << QByteArray(R"({})") << "optionalString"
                                          << "absent";
        QTest::newRow("optional null") << QByteArray(R"({"v": null})") << "optionalString"
                                       << "absent";
        QTest::newRow("optional of wrong type") << QByteArray(R"({"v": false})") << "optionalString"
                                                << R"("v" is not a string)";
        QTest::newRow("boolean") << QByteArray(R"({"v": true})") << "boolean"
                                 << "true";
        QTest::newRow("0 as boolean") << QByteArray(R"({"v": 0})") << "boolean"
                                      << R"("v" is not a boolean)";

        // 2^53 + 1 is read exactly, so the integer is not routed through a double.
        QTest::newRow("id above 2^53") << QByteArray(R"({"v": 9007199254740993})") << "integer"
                                       << "9007199254740993";
        QTest::newRow("largest id") << QByteArray(R"({"v": 9223372036854775807})") << "integer"
                                    << "9223372036854775807";
        QTest::newRow("smallest id") << QByteArray(R"({"v": -9223372036854775808})") << "integer"
                                     << "-9223372036854775808";
        // 2^63 is one past the largest qint64 and is refused rather than wrapped.
        QTest::newRow("beyond 64 bits") << QByteArray(R"({"v": 9223372036854775808})") << "integer"
                                        << R"("v" is not a 64-bit integer)";
        // A number with a zero fraction is accepted as an integer, while 1.5 is refused with the
        // 64-bit message.
        QTest::newRow("fractionless number") << QByteArray(R"({"v": 30.0})") << "integer"
                                             << "30";
        QTest::newRow("fraction as integer") << QByteArray(R"({"v": 1.5})") << "integer"
                                             << R"("v" is not a 64-bit integer)";
        // A string of digits fails with a different reason, "not an integer", from an out-of-range
        // number.
        QTest::newRow("digits as integer") << QByteArray(R"({"v": "12"})") << "integer"
                                           << R"("v" is not an integer)";
        QTest::newRow("number") << QByteArray(R"({"v": 0.25})") << "number"
                                << "0.25";

        QTest::newRow("instant with offset")
            << QByteArray(R"({"v": "2024-03-05T08:30:00.123+09:00"})") << "instant"
            << "2024-03-04T23:30:00.123Z";
        // A timestamp without a zone designator or offset is refused rather than assumed to be
        // local or UTC.
        QTest::newRow("instant without designator")
            << QByteArray(R"({"v": "2024-03-05T08:30:00"})") << "instant"
            << "날짜 형식이 아니에요: 2024-03-05T08:30:00";
        QTest::newRow("instant as number") << QByteArray(R"({"v": 1709627400})") << "instant"
                                           << R"("v" is not a string)";
        QTest::newRow("optional instant null") << QByteArray(R"({"v": null})") << "optionalInstant"
                                               << "absent";
        // An optional instant that is present but unreadable fails; only missing or null yields
        // "absent".
        QTest::newRow("optional instant unreadable") << QByteArray(R"({"v": "soon"})") << "optionalInstant"
                                                     << "날짜 형식이 아니에요: soon";

        QTest::newRow("date") << QByteArray(R"({"v": "2024-03-05"})") << "date"
                              << "2024-03-05";
        QTest::newRow("date unreadable") << QByteArray(R"({"v": "2024-3-5"})") << "date"
                                         << "날짜 형식이 아니에요: 2024-3-5";
        // Unlike optionalDate, the required date accessor treats null as a failure.
        QTest::newRow("date null") << QByteArray(R"({"v": null})") << "date"
                                   << R"("v" is null)";
        QTest::newRow("optional date unreadable") << QByteArray(R"({"v": "2024-13-01"})") << "optionalDate"
                                                  << "날짜 형식이 아니에요: 2024-13-01";

        QTest::newRow("strings") << QByteArray(R"({"v": ["a", "b"]})") << "stringList"
                                 << "a|b";
        // Failures inside arrays name the element by index.
        QTest::newRow("strings with a number") << QByteArray(R"({"v": ["a", 2]})") << "stringList"
                                               << R"("v[1]" is not a string)";
        QTest::newRow("object as array") << QByteArray(R"({"v": {"a": 1}})") << "stringList"
                                         << R"("v" is not an array)";
        QTest::newRow("nested record") << QByteArray(R"({"v": {"name": "버터"}})") << "optionalRecord"
                                       << "버터";
        // Failures in a nested record are reported with a dotted path from the outer field.
        QTest::newRow("nested record's field missing") << QByteArray(R"({"v": {}})") << "optionalRecord"
                                                       << R"("v.name" is missing)";
        QTest::newRow("array as record") << QByteArray(R"({"v": []})") << "optionalRecord"
                                         << R"("v" is not an object)";
        QTest::newRow("records") << QByteArray(R"({"v": [{"id": 9007199254740995}, {"id": 2}]})")
                                 << "recordList ids"
                                 << "9007199254740995|2";
        QTest::newRow("second record's id missing")
            << QByteArray(R"({"v": [{"id": 1}, {"name": "x"}]})") << "recordList ids"
            << R"("v[1].id" is missing)";
    }
    void fields()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, how);
        QFETCH(QString, result);
        QString read;
        // read is assigned only when readV finishes without a decoding failure.
        const QString failure = test::decodingFailure([&] { read = readV(json, how); });
        // A failing row expects the description, and a passing one expects the value read.
        QCOMPARE(failure == u"no failure" ? read : failure, result);
    }

    void idListsAreExact()
    {
        const auto ids = JsonReader::parse(R"({"squishIds": [9007199254740993, 9007199254740995, -1]})")
                             .integerList("squishIds");
        // Every id, including the two above 2^53 and the negative one, must come back unchanged.
        QCOMPARE(ids, QList<qint64>({9007199254740993LL, 9007199254740995LL, -1}));
    }

    void onlyJsonObjectsParse_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Empty input, truncated JSON and a top-level array must each raise a decoding failure
        // from parse.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray(R"({"v": 1)");
        QTest::newRow("array") << QByteArray("[1, 2]");
    }
    void onlyJsonObjectsParse()
    {
        QFETCH(QByteArray, json);
        QVERIFY(test::decodingFailure([&] { JsonReader::parse(json); }) != u"no failure");
    }
};

KERPLIN_TEST(JsonReaderTest)
#include "JsonReaderTest.moc"
