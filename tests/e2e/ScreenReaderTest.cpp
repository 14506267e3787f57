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
        // The panel opens on the home page, built while accessibility is already on.
        QVERIFY(m_app.writeSettings(m_service.baseUrl(), {{QStringLiteral("hasSeenPetPicker"), true}}));
        QVERIFY(m_app.storeTokens(me.tokens.accessToken, me.tokens.refreshToken, me.tokens.accessExpiresAt));
        // Accessibility on from the start, as for a user whose screen reader runs since login.
        QVERIFY(AtSpi::enableScreenReader());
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

    // Each switch's Toggle and Press run its click handler: the value is stored and what it
    // controls follows, the first switch the page builds included.
    void eachSwitchActsAsAClick_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("initially");
        QTest::newRow("show pet") << QStringLiteral("화면에 펫 띄우기") << QStringLiteral("showPet") << true;
        QTest::newRow("wander") << QStringLiteral("돌아다니기") << QStringLiteral("wander") << false;
        QTest::newRow("friends nearby")
            << QStringLiteral("작업 중인 친구 곁에 두기") << QStringLiteral("keepFriendsNearby") << false;
        QTest::newRow("sound") << QStringLiteral("만질 때 소리") << QStringLiteral("soundOn") << true;
    }
    void eachSwitchActsAsAClick()
    {
        QFETCH(QString, title);
        QFETCH(QString, key);
        QFETCH(bool, initially);
        const auto control = m_a11y->waitFor(QStringLiteral("check box"), title);
        QVERIFY2(control, qPrintable(m_a11y->dump()));
        const auto checked = [&] { return m_a11y->states(*control).contains(QStringLiteral("checked")); };
        const auto stored = [&] { return m_app.settings().value(key).toBool(initially); };
        QCOMPARE(checked(), initially);
        for (const QString& action : {QStringLiteral("Toggle"), QStringLiteral("Press")}) {
            const bool before = checked();
            QVERIFY2(m_a11y->doAction(*control, action), qPrintable(m_a11y->actions(*control).join(u',')));
            QTRY_COMPARE_WITH_TIMEOUT(checked(), !before, stepMs);
            QTRY_COMPARE_WITH_TIMEOUT(stored(), !before, stepMs);
            if (key == QLatin1String("showPet"))
                QTRY_COMPARE_WITH_TIMEOUT(m_app.petPanel().has_value(), !before, stepMs);
        }
    }
};

KERPLIN_TEST(ScreenReaderTest)
#include "ScreenReaderTest.moc"
