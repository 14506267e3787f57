/*
 * Tests PKCE pairs. fromBytes turns given bytes into a base64url verifier and a challenge derived
 * from it. make draws the bytes from a SecureRandom and gives no pair when the generator fails.
 */
#include "api/PKCE.h"

#include "TestMain.h"
#include "platform/SecureRandom.h"

#include <QRegularExpression>
#include <QSet>

using namespace kerplin;

namespace {

// A generator that has nothing to give.
class FailingRandom final : public SecureRandom
{
public:
    // Always fails, so make has no bytes to build from.
    std::optional<QByteArray> bytes(qsizetype) override { return std::nullopt; }
};

QByteArray octets(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

} // namespace

class PKCETest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // RFC 7636, appendix B.
    void rfcAppendixVector()
    {
        const QByteArray bytes = octets({116, 24, 223, 180, 151, 153, 224, 37, 79, 250, 96, 125, 216, 173,
            187, 186, 22, 212, 37, 77, 105, 214, 191, 240, 91, 88, 5, 88, 83, 132, 141, 121});
        const PKCE pkce = PKCE::fromBytes(bytes);
        QCOMPARE(pkce.verifier, QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
        QCOMPARE(pkce.challenge, QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    }

    void urlSafeAlphabetWithoutPadding()
    {
        // Bytes whose standard base64 is all "/" and "+".
        QCOMPARE(PKCE::fromBytes(QByteArray(32, char(0xff))).verifier, QString(42, u'_') + u'8');
        // These three bytes split into four six-bit groups of 62, which standard base64 writes as
        // + and the URL-safe alphabet as -.
        QCOMPARE(PKCE::base64url(octets({0xfb, 0xef, 0xbe})), QStringLiteral("----"));
    }

    void freshVerifiersFromTheSystem()
    {
        static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
        QSet<QString> seen;
        // Every one of 200 draws from the system generator must give 43 URL-safe characters, and
        // no verifier may repeat.
        for (int i = 0; i < 200; ++i) {
            const std::optional<PKCE> pkce = PKCE::make(SecureRandom::system());
            QVERIFY(pkce);
            QVERIFY2(alphabet.match(pkce->verifier).hasMatch(), qPrintable(pkce->verifier));
            QVERIFY2(alphabet.match(pkce->challenge).hasMatch(), qPrintable(pkce->challenge));
            seen.insert(pkce->verifier);
        }
        QCOMPARE(seen.size(), 200);
    }

    void noVerifierWithoutRandomness()
    {
        FailingRandom none;
        QCOMPARE(PKCE::make(none).has_value(), false);
    }
};

KERPLIN_TEST(PKCETest)
#include "PKCETest.moc"
