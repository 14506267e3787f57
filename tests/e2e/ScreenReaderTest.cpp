#include "AppProcess.h"
#include "AtSpi.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

using namespace kerplin;
using namespace kerplin::test;
using testservice::TestService;

namespace {

constexpr int stepMs = 15'000;

} // namespace

// The real application as a screen-reader user meets it: signed in, accessibility on from its
// start, every page reached and driven over the accessibility bus only.
class ScreenReaderTest : public QObject
{
    Q_OBJECT

    TestService m_service;
    qint64 m_userId = 0;
    ScreenProbe m_screen;
    AppProcess m_app {m_screen, QStringLiteral("reader")};
    std::unique_ptr<AtSpi> m_a11y;

    const QByteArray& log() { return m_app.log(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_screen.isOpen(), "needs an X display");
        QVERIFY(m_service.start());
        const TestService::SignedInUser me = m_service.createSignedInUser();
        m_userId = me.userId;
        QVERIFY(m_app.writeSettings(m_service.baseUrl()));
        QVERIFY(m_app.storeTokens(me.tokens.accessToken, me.tokens.refreshToken, me.tokens.accessExpiresAt));
        m_app.setEnvironment(QLatin1String(AtSpi::alwaysOnVariable), QStringLiteral("1"));
        QVERIFY(m_app.start(stepMs));
        QVERIFY2(QTest::qWaitFor([&] { return m_app.petPanel().has_value(); }, stepMs), log().constData());
        QVERIFY(m_app.setPopoverOpen(true));
        m_a11y = std::make_unique<AtSpi>(m_app.process()->processId());
        QVERIFY2(m_a11y->waitForApplication(stepMs), log().constData());
    }

    void cleanupTestCase()
    {
        m_app.kill();
        m_app.clearKeyring();
    }

    void theHomePageReadsOverTheBus()
    {
        // A new account's first panel is the pet chooser; its back button leads home.
        if (const auto back = m_a11y->find(QStringLiteral("push button"), QStringLiteral("뒤로")))
            QVERIFY(m_a11y->doAction(*back, QStringLiteral("Press")));
        const auto petSwitch
            = m_a11y->waitFor(QStringLiteral("check box"), QStringLiteral("화면에 펫 띄우기"));
        QVERIFY2(petSwitch, qPrintable(m_a11y->dump()));
        QVERIFY(m_a11y->states(*petSwitch).contains(QStringLiteral("checked")));
        qInfo().noquote() << "home:\n" + m_a11y->dump();
    }
};

KERPLIN_TEST(ScreenReaderTest)
#include "ScreenReaderTest.moc"
