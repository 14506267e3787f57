#include "AppProcess.h"
#include "AtSpi.h"
#include "Fault.h"
#include "KeptPicture.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace kerplin;
using namespace kerplin::test;
using testservice::Fault;
using testservice::TestService;

namespace {

constexpr int stepMs = 15'000;

// What a text field holds, read as a screen reader reads it (the Text interface), on the
// accessibility bus connection AtSpi opened.
QString textOf(const AtSpi::Element& field)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        field.service, field.path, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"));
    call.setArguments({0, -1});
    const QDBusMessage reply
        = QDBusConnection(QStringLiteral("kerplin-atspi")).call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        ? reply.arguments().first().toString()
        : QString();
}

} // namespace

// The real application used by keyboard alone, keys pressed on its display and the focused
// control read over the accessibility bus: a control that turns itself off after its own Space
// keeps the focus, shown as unavailable, and the next Return stays on the page; a Return in the
// nickname field that the service refuses leaves the page, the message and the typed name where
// they are.
class KeyboardFocusTest : public QObject
{
    Q_OBJECT

    TestService m_service;
    ScreenProbe m_screen;
    AppProcess m_app {m_screen, QStringLiteral("keyboard")};
    std::unique_ptr<AtSpi> m_a11y;

    const QByteArray& log() { return m_app.log(); }

    std::optional<AtSpi::Element> focused() const { return m_a11y->focused(); }
    QString focusedName() const
    {
        const auto element = focused();
        return element ? m_a11y->name(*element) : QString();
    }
    // Presses Tab until the control named `name` has the focus.
    bool tabTo(const QString& name)
    {
        for (int i = 0; i < 16; ++i) {
            if (QTest::qWaitFor([&] { return focusedName() == name; }, 300))
                return true;
            ScreenProbe::key(QStringLiteral("Tab"));
        }
        return false;
    }
    bool pressByReader(const QString& name)
    {
        const auto control = m_a11y->waitFor(QStringLiteral("push button"), name);
        return control && m_a11y->doAction(*control, QStringLiteral("Press"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_screen.isOpen(), "needs an X display");
        QVERIFY(m_service.start());
        const TestService::SignedInUser me = m_service.createSignedInUser();
        QVERIFY(m_app.writeSettings(m_service.baseUrl()));
        QVERIFY(m_app.storeTokens(me.tokens.accessToken, me.tokens.refreshToken, me.tokens.accessExpiresAt));
        m_app.setEnvironment(QLatin1String(AtSpi::alwaysOnVariable), QStringLiteral("1"));
        QVERIFY(m_app.start(stepMs));
        QVERIFY2(QTest::qWaitFor([&] { return m_app.petPanel().has_value(); }, stepMs), log().constData());
        QVERIFY(m_app.setPopoverOpen(true));
        m_a11y = std::make_unique<AtSpi>(m_app.process()->processId());
        QVERIFY2(m_a11y->waitForApplication(stepMs), log().constData());
        // A new account's first panel is the pet chooser; its back button leads home.
        if (const auto back = m_a11y->find(QStringLiteral("push button"), QStringLiteral("뒤로")))
            QVERIFY(m_a11y->doAction(*back, QStringLiteral("Press")));
        QVERIFY2(m_a11y->waitFor(QStringLiteral("push button"), QStringLiteral("내 프로필")),
            qPrintable(m_a11y->dump()));
    }

    void cleanupTestCase()
    {
        m_app.kill();
        m_app.clearKeyring();
    }

    // A new account has no friend yet: home shows the invite actions in its empty card.
    void aCopiedInviteLinkKeepsTheFocus()
    {
        QVERIFY2(m_a11y->waitFor(QStringLiteral("push button"), QStringLiteral("초대 링크 복사")),
            qPrintable(m_a11y->dump()));
        QVERIFY2(tabTo(QStringLiteral("초대 링크 복사")), qPrintable(focusedName()));
        const auto copy = focused();
        QVERIFY(copy);
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        // Off while it confirms, and still the focused control.
        QVERIFY2(
            QTest::qWaitFor([&] { return !m_a11y->states(*copy).contains(QStringLiteral("enabled")); }, 3000),
            qPrintable(m_a11y->states(*copy).join(u',')));
        QCOMPARE(focused(), copy);
        // The next Return stays on the page.
        QVERIFY(ScreenProbe::key(QStringLiteral("Return")));
        QTest::qWait(800);
        QCOMPARE(focused(), copy);
        QVERIFY(m_a11y->states(*copy).contains(QStringLiteral("showing")));
    }

    // A right code joined from home's empty card, by Return in its field: the list takes the
    // card's place with the focus on the new friend's row, which no other control took on the
    // way ("초대 코드 입력", "친구 초대").
    void aCodeJoinedInTheCardLandsOnTheNewFriend()
    {
        const qint64 friendToBe = m_service.createUser({QStringLiteral("가을")});
        m_service.state().user(friendToBe)->inviteCode = QStringLiteral("GAEUL1");
        m_service.startWorking(friendToBe);
        QVERIFY2(tabTo(QStringLiteral("초대 코드 입력")), qPrintable(focusedName()));
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        QVERIFY2(QTest::qWaitFor([&] { return focusedName() == QStringLiteral("친구에게 받은 코드"); }, 3000),
            qPrintable(focusedName()));
        QVERIFY(ScreenProbe::type(QStringLiteral("gaeul1")));
        QVERIFY(m_a11y->listenForState(QStringLiteral("focused")));
        m_a11y->forgetEvents();
        QVERIFY(ScreenProbe::key(QStringLiteral("Return")));
        QVERIFY2(QTest::qWaitFor([&] { return focusedName().startsWith(QStringLiteral("가을, ")); }, stepMs),
            qPrintable(focusedName()));
        QTest::qWait(500);
        QStringList took;
        for (const AtSpi::Element& e : m_a11y->stateCameOn(QStringLiteral("focused")))
            took << m_a11y->name(e);
        QVERIFY2(took.size() == 1 && took.first().startsWith(QStringLiteral("가을, ")),
            qPrintable(took.join(u'|')));
    }

    void aRefusedNameStaysInTheField()
    {
        QVERIFY(pressByReader(QStringLiteral("내 프로필")));
        QVERIFY2(m_a11y->waitFor(QStringLiteral("push button"), QStringLiteral("닉네임 수정")),
            qPrintable(m_a11y->dump()));
        QVERIFY2(tabTo(QStringLiteral("닉네임 수정")), qPrintable(focusedName()));
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        QVERIFY2(QTest::qWaitFor([&] { return focusedName() == QStringLiteral("닉네임"); }, 3000),
            qPrintable(focusedName()));
        const auto field = focused();
        QVERIFY(ScreenProbe::key(QStringLiteral("ctrl+a")));
        QVERIFY(ScreenProbe::type(QStringLiteral("Dubu")));
        m_service.injectFault(QStringLiteral("PATCH"), QStringLiteral("/api/v1/me"),
            Fault::error(500, QStringLiteral("INTERNAL")).only(1));
        QVERIFY(ScreenProbe::key(QStringLiteral("Return")));
        QVERIFY2(m_a11y->waitFor(QString(), QStringLiteral("잠시 뒤에 다시 시도해 주세요"), 5000),
            qPrintable(m_a11y->dump()));
        QTest::qWait(500);
        // Still the profile, the field holding the typed name and the focus.
        QVERIFY(m_a11y->find(QStringLiteral("push button"), QStringLiteral("뒤로")));
        QVERIFY(!m_a11y->find(QStringLiteral("push button"), QStringLiteral("친구 초대")));
        QCOMPARE(focused(), field);
        QCOMPARE(textOf(*field), QStringLiteral("Dubu"));
    }
};

// Signed in with the mouse alone (a click on the sign-in button, the browser following on), the
// page that follows shows no focus ring: Qt moved the focus "by Tab" after the click, which the
// user did not do. The band around the focused control, found over the accessibility bus,
// changes only once a key is pressed. Pictures: signin-mouse-screen-{before,after}-key.png.
class MouseSignInTest : public QObject
{
    Q_OBJECT

    TestService m_service;
    ScreenProbe m_screen;
    AppProcess m_app {m_screen, QStringLiteral("mouse")};

    const QByteArray& log() { return m_app.log(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_screen.isOpen(), "needs an X display");
        QVERIFY(m_service.start());
        m_service.setSignInUser(m_service.createUser());
        QVERIFY(m_app.writeSettings(m_service.baseUrl()));
        m_app.setEnvironment(QLatin1String(AtSpi::alwaysOnVariable), QStringLiteral("1"));
        QVERIFY(m_app.start(stepMs));
        QVERIFY(QTest::qWaitFor([&] { return m_app.showsFace(); }, stepMs));
    }

    void cleanupTestCase()
    {
        m_app.kill();
        m_app.clearKeyring();
    }

    void theRingWaitsForAKey()
    {
        QVERIFY(m_app.setPopoverOpen(true));
        std::optional<QPoint> button;
        QVERIFY(QTest::qWaitFor([&] { return (button = m_app.signInButton()).has_value(); }, stepMs));
        AtSpi a11y(m_app.process()->processId());
        QVERIFY2(a11y.waitForApplication(stepMs), log().constData());
        QVERIFY(ScreenProbe::click(*button));
        QVERIFY2(QTest::qWaitFor([&] { return log().contains("kerplin.session: signed in"); }, stepMs),
            log().constData());
        // The first sign-in opens the pet chooser, whose first control takes the focus.
        QVERIFY2(
            a11y.waitFor(QStringLiteral("push button"), QStringLiteral("뒤로")), qPrintable(a11y.dump()));
        QTest::qWait(1500);
        const auto focused = a11y.focused();
        QVERIFY2(focused, qPrintable(a11y.dump()));
        const QRect box = a11y.extents(*focused);
        QVERIFY2(box.isValid(), qPrintable(a11y.name(*focused)));
        const QRect band = box.adjusted(-6, -6, 6, 6);
        const QImage before = m_screen.grab(band);
        QVERIFY(ScreenProbe::key(QStringLiteral("shift")));
        // The ring came with the key, not before it.
        QVERIFY2(QTest::qWaitFor([&] { return m_screen.grab(band) != before; }, 5000),
            qPrintable(a11y.name(*focused)));
        keepPicture(before, QStringLiteral("signin-mouse-screen-before-key"));
        keepPicture(m_screen.grab(band.adjusted(-60, -60, 300, 200)),
            QStringLiteral("signin-mouse-screen-after-key"));
    }
};

KERPLIN_TEST(MouseSignInTest)
KERPLIN_TEST(KeyboardFocusTest)
#include "KeyboardFocusTest.moc"
