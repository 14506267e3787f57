/*
 * Checks how instants are read and written by the coding helpers. Each readsInstants row passes
 * text to parseDateTime and compares the result's UTC form with milliseconds, where an empty
 * expectation means the text must be refused. decodeDateTime must fail with a message that carries
 * the rejected text. formatDateTime must turn any zone into UTC and drop the fraction of a second.
 */
#include "api/APICoding.h"

#include "DecodingFailure.h"
#include "TestMain.h"

#include <QTimeZone>

using namespace kerplin;

class APICodingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Accepted text needs a T, seconds, and a Z or a ±hh:mm designator. A fraction of any length
    // is kept to the millisecond, so .5 becomes .500 and .123456 becomes .123.
    void readsInstants_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // with milliseconds; empty when the text does not read
        QTest::newRow("whole seconds") << "2024-03-05T08:30:00Z"
                                       << "2024-03-05T08:30:00.000Z";
        QTest::newRow("milliseconds") << "2024-03-05T08:30:00.123Z"
                                      << "2024-03-05T08:30:00.123Z";
        QTest::newRow("one fraction digit") << "2024-03-05T08:30:00.5Z"
                                            << "2024-03-05T08:30:00.500Z";
        QTest::newRow("microseconds") << "2024-03-05T08:30:00.123456Z"
                                      << "2024-03-05T08:30:00.123Z";
        // A +09:00 offset is subtracted: 08:30 minus 9 hours is 23:30 UTC on the previous day.
        QTest::newRow("offset ahead, previous day") << "2024-03-05T08:30:00+09:00"
                                                    << "2024-03-04T23:30:00.000Z";
        // A -05:30 offset is added: 08:30 + 05:30 = 14:00 UTC, and the .250 is kept.
        QTest::newRow("offset behind, with fraction") << "2024-03-05T08:30:00.250-05:30"
                                                      << "2024-03-05T14:00:00.250Z";
        // Every row from here must be refused: no designator, a blank for T, no seconds, an offset
        // without a colon, a dot with no digits, an impossible date, hour 24, trailing text and
        // empty text.
        QTest::newRow("no designator") << "2024-03-05T08:30:00"
                                       << "";
        QTest::newRow("no designator, fraction") << "2024-03-05T08:30:00.123"
                                                 << "";
        QTest::newRow("blank for T") << "2024-03-05 08:30:00Z"
                                     << "";
        QTest::newRow("no seconds") << "2024-03-05T08:30Z"
                                    << "";
        QTest::newRow("offset without colon") << "2024-03-05T08:30:00+0900"
                                              << "";
        QTest::newRow("empty fraction") << "2024-03-05T08:30:00.Z"
                                        << "";
        QTest::newRow("no such day") << "2024-02-30T08:30:00Z"
                                     << "";
        QTest::newRow("hour 24") << "2024-03-05T24:00:00Z"
                                 << "";
        QTest::newRow("trailing text") << "2024-03-05T08:30:00Zx"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void readsInstants()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const auto instant = APICoding::parseDateTime(text);
        // An absent result becomes an empty string, so refused rows match their empty expectation.
        QCOMPARE(instant ? instant->toUTC().toString(Qt::ISODateWithMs) : QString(), utc);
    }

    void unreadableInstantFailsWithItsText()
    {
        // decodeDateTime throws rather than returning nothing, and its message is a fixed Korean
        // prefix followed by the exact text it refused.
        QCOMPARE(test::decodingFailure([] { APICoding::decodeDateTime("2024-03-05T08:30:00"); }),
            "날짜 형식이 아니에요: 2024-03-05T08:30:00");
    }

    void writesUtcInWholeSeconds_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("text");
        // The .987 fraction is cut off, not rounded up to the next second.
        QTest::newRow("fraction cut off")
            << *APICoding::parseDateTime(u"2024-03-05T08:30:00.987Z") << "2024-03-05T08:30:00Z";
        // The +09:00 offset moves 08:30 back to 23:30 on the day before, and the .5 second is
        // dropped.
        QTest::newRow("offset read, UTC written")
            << *APICoding::parseDateTime(u"2024-03-05T08:30:00.5+09:00") << "2024-03-04T23:30:00Z";
        // Berlin is two hours ahead of UTC in July, so 12:00:59.999 local is written as 10:00:59Z,
        // with the 999 ms dropped.
        QTest::newRow("local zone converted") << QDateTime(QDate(2024, 7, 1), QTime(12, 0, 59, 999),
            QTimeZone("Europe/Berlin")) << "2024-07-01T10:00:59Z";
    }
    void writesUtcInWholeSeconds()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, text);
        QCOMPARE(APICoding::formatDateTime(instant), text);
    }
};

KERPLIN_TEST(APICodingTest)
#include "APICodingTest.moc"
