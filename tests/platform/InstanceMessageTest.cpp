/*
 * Tests InstanceMessage, the message a new start sends to a running instance. It is a big-endian
 * length header of headerSize bytes, then a JSON object with sent, wait and urls, plus version and
 * sentSinceBoot from version 2 on. decode returns incomplete while bytes are missing, malformed
 * for a bad frame or object, and complete otherwise. answerAt then uses the instance's wall and
 * boot clocks, and whether it is ending, to pick the answer byte, if any, and to say whether the
 * sender awaits confirmation or is held. The tests cover the round trip, what older readers see,
 * the size bound, the answer tables and malformed input.
 */
#include "platform/InstanceMessage.h"

#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

using namespace kerplin;
using namespace std::chrono_literals;
using State = InstanceMessage::State;

namespace {
// The send moment carries milliseconds, so the round trip shows they are kept.
const QDateTime sent = QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0, 250), Qt::UTC);
constexpr std::chrono::milliseconds sentSinceBoot {108000000};
constexpr std::chrono::milliseconds wait {4321};

// Frames a payload as decode expects: a four-byte big-endian length, by default the payload's
// size, or a declared one to make the header lie; e.g. frame("{}") gives 00 00 00 02 then {}.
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
        // A percent-escaped query, non-Latin text and an empty string all have to survive.
        const QStringList urls {QStringLiteral("kerplin://auth/callback?code=a%20b&x=1"),
            QStringLiteral("kerplin://invite/초대"), QString()};
        const QByteArray encoded = InstanceMessage::encode(urls, sent, sentSinceBoot, wait);
        const auto decoded = InstanceMessage::decode(encoded);
        QCOMPARE(decoded.state, State::complete);
        QCOMPARE(decoded.version, InstanceMessage::version);
        QCOMPARE(decoded.urls, urls);
        QCOMPARE(decoded.sent.count(), sent.toMSecsSinceEpoch());
        QCOMPARE(decoded.sentSinceBoot, std::optional(sentSinceBoot));
        QCOMPARE(decoded.wait, wait);

        // Arriving in pieces, every prefix waits for more.
        for (qsizetype n = 0; n < encoded.size(); ++n)
            QCOMPARE(InstanceMessage::decode(encoded.left(n)).state, State::incomplete);

        // Without a boot moment the message still decodes, and sentSinceBoot comes back empty.
        const auto empty = InstanceMessage::decode(InstanceMessage::encode({}, sent, std::nullopt, wait));
        QCOMPARE(empty.state, State::complete);
        QVERIFY(empty.urls.isEmpty());
        QCOMPARE(empty.sentSinceBoot, std::nullopt);
    }

    // An older build reads the fields it knows as it always did: extra ones it never looks at.
    void anOlderBuildReadsWhatItKnows()
    {
        const QByteArray encoded
            = InstanceMessage::encode({QStringLiteral("kerplin://invite/a")}, sent, sentSinceBoot, wait);
        // The JSON is parsed straight after the header, the way a reader that knows only sent,
        // wait and urls would.
        const QJsonObject object = QJsonDocument::fromJson(encoded.mid(InstanceMessage::headerSize)).object();
        QCOMPARE(object.value(QStringLiteral("sent")).toInteger(), sent.toMSecsSinceEpoch());
        QCOMPARE(object.value(QStringLiteral("wait")).toInteger(), wait.count());
        QCOMPARE(object.value(QStringLiteral("urls")).toArray(),
            QJsonArray {QStringLiteral("kerplin://invite/a")});
    }

    void oversizedUrlsAreNotEncoded()
    {
        // A URL of maxPayload characters alone already makes the JSON longer than maxPayload, so
        // encode returns nothing.
        QVERIFY(InstanceMessage::encode(
            {QString(InstanceMessage::maxPayload, QLatin1Char('a'))}, sent, sentSinceBoot, wait)
                    .isEmpty());
    }

    // Each build's start is answered as it expects, and dropped once it has given up: by the wall
    // clock for older builds, as they judged it, by the time since boot from version 2 on.
    void eachStartIsAnsweredAsItExpects_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qint64>("bootNow"); // -1: unreadable
        // Empty: closed unanswered.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("awaitsConfirmation");
        // The instance's clocks as it reads the message.
        const qint64 wall = 1767603600000; // 2026-01-05 09:00 UTC
        const qint64 boot = 108000000; // 30 hours
        const auto older = [](qint64 sentMs) {
            return QString::fromLatin1(R"({"sent":%1,"urls":["a"],"wait":5000})").arg(sentMs).toUtf8();
        };
        const auto current = [wall](qint64 sinceBoot, qint64 wallSent = -1) {
            return QString::fromLatin1(
                R"({"sent":%1,"sentSinceBoot":%2,"urls":["a"],"version":2,"wait":5000})")
                .arg(wallSent < 0 ? wall : wallSent)
                .arg(sinceBoot)
                .toUtf8();
        };
        const QByteArray taken(1, InstanceMessage::taken);
        const QByteArray takenOnceConfirmed(1, InstanceMessage::takenOnceConfirmed);
        // Older builds are judged by the wall clock with an inclusive bound: 1000 or exactly 5000
        // ms behind is answered, 5001 is overdue and closed unanswered; a sender clock ahead, or
        // an unreadable boot clock, is still answered taken.
        QTest::newRow("older build") << older(wall - 1000) << boot << taken << false;
        QTest::newRow("older build, at the end of its wait") << older(wall - 5000) << boot << taken << false;
        QTest::newRow("older build, overdue") << older(wall - 5001) << boot << QByteArray() << false;
        QTest::newRow("older build, its clock ahead") << older(wall + 60000) << boot << taken << false;
        QTest::newRow("older build, boot clock unreadable") << older(wall) << qint64(-1) << taken << false;
        // An older-format message whose sent is boot - 1000 is judged against the boot clock:
        // answered taken, and the sender awaits confirmation; boot - 5001 is dropped.
        QTest::newRow("the build that stamped since boot") << older(boot - 1000) << boot << taken << true;
        QTest::newRow("the build that stamped since boot, overdue")
            << older(boot - 5001) << boot << QByteArray() << false;
        // Version 2 is judged by sentSinceBoot with the same inclusive 5000 ms bound and answered
        // with takenOnceConfirmed; its wall moment counts for nothing, even a day off.
        QTest::newRow("version 2") << current(boot - 1000) << boot << takenOnceConfirmed << true;
        QTest::newRow("version 2, at the end of its wait")
            << current(boot - 5000) << boot << takenOnceConfirmed << true;
        QTest::newRow("version 2, overdue") << current(boot - 5001) << boot << QByteArray() << false;
        QTest::newRow("version 2, the wall clock stepped a day since")
            << current(boot - 1000, wall - 86400000) << boot << takenOnceConfirmed << true;
        // Where the boot moments cannot be compared, on either side, the start is answered rather
        // than dropped.
        QTest::newRow("version 2, boot clock unreadable")
            << current(boot - 60000) << qint64(-1) << takenOnceConfirmed << true;
        QTest::newRow("version 2, sent without the boot clock")
            << QByteArray(R"({"sent":1767603600000,"urls":[],"version":2,"wait":5000})") << boot
            << takenOnceConfirmed << true;
        // A later version, with sent 1 and an unknown field, is answered as version 2 is.
        QTest::newRow("a later version") << QByteArray(
            R"({"sent":1,"sentSinceBoot":107999000,"urls":[],"version":7,"wait":5000,"more":{}})")
                                         << boot << takenOnceConfirmed << true;
    }
    void eachStartIsAnsweredAsItExpects()
    {
        QFETCH(QByteArray, payload);
        QFETCH(qint64, bootNow);
        QFETCH(QByteArray, answer);
        QFETCH(bool, awaitsConfirmation);
        const auto decoded = InstanceMessage::decode(frame(payload));
        QCOMPARE(decoded.state, State::complete);
        const QDateTime wallNow = QDateTime::fromMSecsSinceEpoch(1767603600000, Qt::UTC);
        const auto boot = bootNow < 0 ? std::nullopt : std::optional(std::chrono::milliseconds(bootNow));
        // false: the instance is not ending.
        const InstanceMessage::Answer got = decoded.answerAt(wallNow, boot, false);
        // No byte becomes an empty array, matching the empty answer column.
        QCOMPARE(got.byte ? QByteArray(1, *got.byte) : QByteArray(), answer);
        QCOMPARE(got.awaitsConfirmation, awaitsConfirmation);
        QVERIFY(!got.held);
    }

    // An ending instance takes nothing. A start that knows it is told so; one of an earlier
    // build, which would count any answer it knows as its addresses taken, is held unanswered;
    // one that has given up already is dropped, as ever.
    void anEndingInstanceTakesNothing_data()
    {
        QTest::addColumn<QByteArray>("payload");
        // Empty: not answered.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("held");
        const qint64 wall = 1767603600000;
        const qint64 boot = 108000000;
        // Version 0 leaves out version and sentSinceBoot, as builds before versions sent it.
        const auto message = [](qint64 sent, int version, qint64 sinceBoot) {
            QJsonObject object {{QStringLiteral("sent"), sent}, {QStringLiteral("wait"), 5000},
                {QStringLiteral("urls"), QJsonArray {QStringLiteral("kerplin://invite/a")}}};
            if (version > 0) {
                object.insert(QStringLiteral("version"), version);
                object.insert(QStringLiteral("sentSinceBoot"), sinceBoot);
            }
            return QJsonDocument(object).toJson(QJsonDocument::Compact);
        };
        const QByteArray ending(1, InstanceMessage::ending);
        // Starts still within their wait: builds before version 3 get no answer and are held,
        // while version 3 and later are told ending.
        QTest::newRow("before versions") << message(wall - 1000, 0, 0) << QByteArray() << true;
        QTest::newRow("stamped since boot") << message(boot - 1000, 0, 0) << QByteArray() << true;
        QTest::newRow("version 2") << message(wall, 2, boot - 1000) << QByteArray() << true;
        QTest::newRow("version 3") << message(wall, 3, boot - 1000) << ending << false;
        QTest::newRow("a later version") << message(wall, 7, boot - 1000) << ending << false;
        // Overdue starts of any build are dropped, neither answered nor held.
        QTest::newRow("before versions, overdue") << message(wall - 5001, 0, 0) << QByteArray() << false;
        QTest::newRow("version 2, overdue") << message(wall, 2, boot - 5001) << QByteArray() << false;
        QTest::newRow("version 3, overdue") << message(wall, 3, boot - 5001) << QByteArray() << false;
    }
    void anEndingInstanceTakesNothing()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, answer);
        QFETCH(bool, held);
        const auto decoded = InstanceMessage::decode(frame(payload));
        QCOMPARE(decoded.state, State::complete);
        const InstanceMessage::Answer got
            = decoded.answerAt(QDateTime::fromMSecsSinceEpoch(1767603600000, Qt::UTC),
                std::chrono::milliseconds(108000000), true);
        QCOMPARE(got.byte ? QByteArray(1, *got.byte) : QByteArray(), answer);
        QCOMPARE(got.held, held);
        // Nothing of it is acted on, confirmed or not.
        QVERIFY(!got.awaitsConfirmation);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("received");
        // A zero length is malformed, not incomplete.
        QTest::newRow("zero length") << frame({});
        // A length beyond maxPayload is rejected from the header alone, though its body is
        // missing, so decode never waits for an oversized message.
        QTest::newRow("length over the bound") << frame({}, InstanceMessage::maxPayload + 1);
        QTest::newRow("huge length") << frame("{}", 0xffffffffu);
        // One frame must be exactly one message, so a trailing byte makes it malformed.
        QTest::newRow("bytes after the message") << frame(R"({"sent":1,"wait":1,"urls":[]})") + "x";
        QTest::newRow("not JSON") << frame("kerplin://invite/abc");
        QTest::newRow("bare array") << frame(R"(["a"])");
        QTest::newRow("no moment") << frame(R"({"wait":1,"urls":[]})");
        QTest::newRow("no wait") << frame(R"({"sent":1,"urls":[]})");
        // sent and wait must be integral numbers: text or a fraction fails, as do a negative wait
        // and a sent beyond range.
        QTest::newRow("moment as text") << frame(R"({"sent":"1","wait":1,"urls":[]})");
        QTest::newRow("fractional wait") << frame(R"({"sent":1,"wait":1.5,"urls":[]})");
        QTest::newRow("negative wait") << frame(R"({"sent":1,"wait":-1,"urls":[]})");
        QTest::newRow("moment beyond range") << frame(R"({"sent":1e300,"wait":1,"urls":[]})");
        // version must be a number, and sentSinceBoot must not be negative.
        QTest::newRow("version as text") << frame(R"({"sent":1,"wait":1,"urls":[],"version":"2"})");
        QTest::newRow("negative boot moment")
            << frame(R"({"sent":1,"wait":1,"urls":[],"version":2,"sentSinceBoot":-5})");
        // urls is required and may hold only strings.
        QTest::newRow("no urls") << frame(R"({"sent":1,"wait":1})");
        QTest::newRow("number in the urls") << frame(R"({"sent":1,"wait":1,"urls":["a",1]})");
        QTest::newRow("nested array") << frame(R"({"sent":1,"wait":1,"urls":[["a"]]})");
        // The header's length matches these bytes, so the body is all there yet cannot be parsed:
        // malformed rather than incomplete.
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
