#include "platform/InstanceMessage.h"

#include "TestMain.h"

#include <QtEndian>

using namespace kerplin;
using State = InstanceMessage::State;

namespace {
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
        const QByteArray encoded = InstanceMessage::encode(urls);
        const auto decoded = InstanceMessage::decode(encoded);
        QCOMPARE(decoded.state, State::complete);
        QCOMPARE(decoded.urls, urls);

        // Arriving in pieces, every prefix waits for more.
        for (qsizetype n = 0; n < encoded.size(); ++n)
            QCOMPARE(InstanceMessage::decode(encoded.left(n)).state, State::incomplete);

        QCOMPARE(InstanceMessage::decode(InstanceMessage::encode({})).state, State::complete);
        QVERIFY(InstanceMessage::decode(InstanceMessage::encode({})).urls.isEmpty());
    }

    void oversizedUrlsAreNotEncoded()
    {
        QVERIFY(InstanceMessage::encode({QString(InstanceMessage::maxPayload, QLatin1Char('a'))}).isEmpty());
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("zero length") << frame({});
        QTest::newRow("length over the bound") << frame({}, InstanceMessage::maxPayload + 1);
        QTest::newRow("huge length") << frame("[]", 0xffffffffu);
        QTest::newRow("bytes after the message") << frame("[]") + "x";
        QTest::newRow("not JSON") << frame("kerplin://invite/abc");
        QTest::newRow("object") << frame("{\"urls\":[]}");
        QTest::newRow("number in the array") << frame("[\"a\",1]");
        QTest::newRow("nested array") << frame("[[\"a\"]]");
        QTest::newRow("truncated JSON") << frame("[\"a\"");
    }
    void malformed()
    {
        QFETCH(QByteArray, received);
        QCOMPARE(InstanceMessage::decode(received).state, State::malformed);
    }
};

KERPLIN_TEST(InstanceMessageTest)
#include "InstanceMessageTest.moc"
