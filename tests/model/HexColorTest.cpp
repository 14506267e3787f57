/*
 * Checks the rule that turns colour text into a number and a QColor. The first character is
 * dropped whatever it is, and the rest is read as hexadecimal up to 32 bits. Anything unreadable
 * gives 0. One data table drives both hexColorValue and colorFromHex, and a separate case checks
 * the opacity argument.
 */
#include "model/HexColor.h"

#include "TestMain.h"

using namespace kerplin;

class HexColorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("value");
        QTest::newRow("ink") << QStringLiteral("#3A3230") << 0x3A3230u;
        QTest::newRow("lower case") << QStringLiteral("#ffaa00") << 0xFFAA00u;
        QTest::newRow("first character dropped whatever it is") << QStringLiteral("x123456") << 0x123456u;
        // Dropping the first character happens even when it is a digit, so "3A3230" is read as
        // "A3230".
        QTest::newRow("no hash loses its first digit") << QStringLiteral("3A3230") << 0x0A3230u;
        QTest::newRow("short text") << QStringLiteral("#F") << 0xFu;
        // Eight digits fill all 32 bits, so the value keeps the top byte. The colour in rule still
        // compares only the low 24 bits and has alpha 255.
        QTest::newRow("32 bits: alpha byte ignored") << QStringLiteral("#FF102030") << 0xFF102030u;
        QTest::newRow("leading zeros beyond 8 digits") << QStringLiteral("#00000000AB") << 0xABu;
        // Leading zeros do not count towards the limit, but a ninth significant digit overflows
        // and the whole value becomes 0.
        QTest::newRow("beyond 32 bits") << QStringLiteral("#100000000") << 0u;
        QTest::newRow("empty") << QString() << 0u;
        QTest::newRow("hash alone") << QStringLiteral("#") << 0u;
        QTest::newRow("not a digit") << QStringLiteral("#12G456") << 0u;
        QTest::newRow("sign is not a digit") << QStringLiteral("#+12345") << 0u;
        QTest::newRow("space is not a digit") << QStringLiteral("# 12345") << 0u;
        // The emoji is two UTF-16 code units, yet both go as the one dropped character; a leftover
        // surrogate would not read as a digit.
        QTest::newRow("emoji first") << QStringLiteral("😀ABCDEF") << 0xABCDEFu;
    }
    void rule()
    {
        QFETCH(QString, text);
        QFETCH(quint32, value);
        QCOMPARE(hexColorValue(text), value);
        const QColor c = colorFromHex(text);
        // Only red, green and blue are compared, because the expected value may carry its own top
        // byte.
        QCOMPARE(c.rgb() & 0xFFFFFFu, value & 0xFFFFFFu);
        QCOMPARE(c.alpha(), 255);
    }

    // Opacity 0.5 of 255 is 127.5, which comes out as alpha 128.
    void alphaIsKept() { QCOMPARE(colorFromHex(u"#F6EEE3", 0.5).alpha(), 128); }
};

KERPLIN_TEST(HexColorTest)
#include "HexColorTest.moc"
