/*
 * Checks SecureRandom::system(). Two 32-byte draws come back full-sized and different, and a 4 MiB
 * request is filled completely. Zero bytes gives an empty array, and a negative size gives no
 * result.
 */
#include "platform/SecureRandom.h"

#include "TestMain.h"

using namespace kerplin;

class SecureRandomTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freshBytesOfTheSizeAsked()
    {
        SecureRandom& random = SecureRandom::system();
        const auto a = random.bytes(32);
        const auto b = random.bytes(32);
        QVERIFY(a && b);
        QCOMPARE(a->size(), 32);
        QVERIFY(*a != *b);
        // Beyond what one kernel call hands out at once.
        QCOMPARE(random.bytes(4 * 1024 * 1024)->size(), 4 * 1024 * 1024);
        QCOMPARE(random.bytes(0), std::optional(QByteArray()));
        QCOMPARE(random.bytes(-1), std::nullopt);
    }
};

KERPLIN_TEST(SecureRandomTest)
#include "SecureRandomTest.moc"
