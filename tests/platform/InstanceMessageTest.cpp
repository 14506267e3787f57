#include "platform/InstanceMessage.h"

#include "TestMain.h"

#include <QtEndian>

using namespace kerplin;
using State = InstanceMessage::State;

namespace {
const QDateTime sent = QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0, 250), Qt::UTC);
constexpr std::chrono::milliseconds wait {4321};

QByteArray frame(const QByteArray& payload, qint64 declared = -1)
{
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(declared < 0 ? payload.size() : declared), header.data());
    return header + payload;
}
} // namespace

class InstanceMessageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip()
    {
        const QStringList urls {QStringLiteral("kerplin://auth/callback?code=a%20b&x=1"),
            QStringLiteral("kerplin://invite/초대"), QString()};
        const QByteArray encoded = InstanceMessage::encode(urls, sent, wait);
        const auto decoded = InstanceMessage::decode(encoded);
        QCOMPARE(decoded.state, State::complete);
        QCOMPARE(decoded.urls, urls);
        QCOMPARE(decoded.sent, sent);
        QCOMPARE(decoded.wait, wait);
        // Overdue only once the whole wait has passed since it was sent.
        QVERIFY(!decoded.isOverdueAt(sent.addMSecs(-1000)));
        QVERIFY(!decoded.isOverdueAt(sent.addMSecs(wait.count())));
        QVERIFY(decoded.isOverdueAt(sent.addMSecs(wait.count() + 1)));

        // Arriving in pieces, every prefix waits for more.
        for (qsizetype n = 0; n < encoded.size(); ++n)
            QCOMPARE(InstanceMessage::decode(encoded.left(n)).state, State::incomplete);

        QCOMPARE(InstanceMessage::decode(InstanceMessage::encode({}, sent, wait)).state, State::complete);
        QVERIFY(InstanceMessage::decode(InstanceMessage::encode({}, sent, wait)).urls.isEmpty());
    }

    void oversizedUrlsAreNotEncoded()
    {
        QVERIFY(InstanceMessage::encode({QString(InstanceMessage::maxPayload, QLatin1Char('a'))}, sent, wait)
                    .isEmpty());
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("zero length") << frame({});
        QTest::newRow("length over the bound") << frame({}, InstanceMessage::maxPayload + 1);
        QTest::newRow("huge length") << frame("{}", 0xffffffffu);
        QTest::newRow("bytes after the message") << frame(R"({"sent":1,"wait":1,"urls":[]})") + "x";
        QTest::newRow("not JSON") << frame("kerplin://invite/abc");
        QTest::newRow("bare array") << frame(R"(["a"])");
        QTest::newRow("no moment") << frame(R"({"wait":1,"urls":[]})");
        QTest::newRow("no wait") << frame(R"({"sent":1,"urls":[]})");
        QTest::newRow("moment as text") << frame(R"({"sent":"1","wait":1,"urls":[]})");
        QTest::newRow("fractional wait") << frame(R"({"sent":1,"wait":1.5,"urls":[]})");
        QTest::newRow("negative wait") << frame(R"({"sent":1,"wait":-1,"urls":[]})");
        QTest::newRow("moment beyond range") << frame(R"({"sent":1e300,"wait":1,"urls":[]})");
        QTest::newRow("no urls") << frame(R"({"sent":1,"wait":1})");
        QTest::newRow("number in the urls") << frame(R"({"sent":1,"wait":1,"urls":["a",1]})");
        QTest::newRow("nested array") << frame(R"({"sent":1,"wait":1,"urls":[["a"]]})");
        QTest::newRow("truncated JSON") << frame(R"({"sent":1,"wait":1,"urls":["a")");
    }
    void malformed()
    {
        QFETCH(QByteArray, received);
        QCOMPARE(InstanceMessage::decode(received).state, State::malformed);
    }
};

KERPLIN_TEST(InstanceMessageTest)
#include "InstanceMessageTest.moc"
