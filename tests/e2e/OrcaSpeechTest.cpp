#include "AppProcess.h"
#include "AtSpi.h"
#include "Orca.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace kerplin;
using namespace kerplin::test;
using testservice::TestService;

namespace {

constexpr int stepMs = 15'000;
const QString button = QStringLiteral("push button");

QString said(const QStringList& utterances)
{
    return u'[' + utterances.join(QStringLiteral("] [")) + u']';
}

bool anyContains(const QStringList& utterances, const QString& text)
{
    return std::any_of(
        utterances.begin(), utterances.end(), [&](const QString& s) { return s.contains(text); });
}

} // namespace

// The real application as a user of the distribution's screen reader hears it: Orca runs in the
// session, keys go to the open panel, and what Orca says after each key is the evidence.
class OrcaSpeechTest : public QObject
{
    Q_OBJECT

    TestService m_service;
    ScreenProbe m_screen;
    Orca m_orca;
    AppProcess m_app {m_screen, QStringLiteral("orca")};
    std::unique_ptr<AtSpi> m_a11y;

    const QByteArray& log() { return m_app.log(); }

    QString focusedName() const
    {
        const auto element = m_a11y->focused();
        return element ? m_a11y->name(*element) : QString();
    }
    bool pressButton(const QString& name)
    {
        const auto found = m_a11y->waitFor(button, name);
        return found && m_a11y->doAction(*found, QStringLiteral("Press"));
    }
    // Gives the focus to the showing element of `role` named `name`, as the user's Tab would, and
    // lets Orca say it; what follows is the answer to the next key.
    std::optional<AtSpi::Element> focus(const QString& role, const QString& name)
    {
        const auto element = m_a11y->waitFor(role, name);
        if (!element || !m_a11y->doAction(*element, QStringLiteral("SetFocus")))
            return std::nullopt;
        if (!QTest::qWaitFor([&] { return m_a11y->focused() == element; }, stepMs))
            return std::nullopt;
        m_orca.listen(m_orca.mark(), 800, 3000);
        return element;
    }
    // Back to home, whichever page shows.
    void goHome()
    {
        for (int i = 0; i < 3 && !m_a11y->find(button, QStringLiteral("내 프로필")); ++i) {
            if (const auto back = m_a11y->find(button, QStringLiteral("뒤로")))
                m_a11y->doAction(*back, QStringLiteral("Press"));
            (void)QTest::qWaitFor(
                [&] { return m_a11y->find(button, QStringLiteral("내 프로필")).has_value(); }, 3000);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_screen.isOpen(), "needs an X display");
        QVERIFY(m_service.start());
        const TestService::SignedInUser me = m_service.createSignedInUser();
        // 보라 worked beside the user today: at work now and today's mate. Two friends rest, one
        // is hidden.
        const qint64 mate = m_service.createUser({QStringLiteral("보라")});
        QVERIFY(m_service.makeFriends(me.userId, mate));
        for (const QString& name : {QStringLiteral("두부"), QStringLiteral("콩이")})
            QVERIFY(m_service.makeFriends(me.userId, m_service.createUser({name})));
        const qint64 hidden = m_service.createUser({QStringLiteral("모찌")});
        QVERIFY(m_service.makeFriends(me.userId, hidden));
        QVERIFY(m_service.state().setHidden(me.userId, hidden, true));
        m_service.startWorking(me.userId);
        m_service.startWorking(mate);
        m_service.advance(180);
        QVERIFY(m_app.writeSettings(m_service.baseUrl(), {{QStringLiteral("hasSeenPetPicker"), true}}));
        QVERIFY(m_app.storeTokens(me.tokens.accessToken, me.tokens.refreshToken, me.tokens.accessExpiresAt));
        QVERIFY2(m_orca.start(stepMs), qPrintable(m_orca.logPath()));
        m_app.setEnvironment(QLatin1String(AtSpi::alwaysOnVariable), QStringLiteral("1"));
        QVERIFY(m_app.start(stepMs));
        QVERIFY2(QTest::qWaitFor([&] { return m_app.petPanel().has_value(); }, stepMs), log().constData());
        QVERIFY(m_app.setPopoverOpen(true));
        m_a11y = std::make_unique<AtSpi>(m_app.process()->processId());
        QVERIFY2(m_a11y->waitForApplication(stepMs), log().constData());
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("오늘의 글리머비 보라"), stepMs),
            qPrintable(m_a11y->dump()));
    }

    void cleanup() { goHome(); }

    void cleanupTestCase()
    {
        m_app.kill();
        m_app.clearKeyring();
    }

    // Each Tab on home is spoken: the control that took the focus, by its name.
    void tabOnHomeIsSpoken()
    {
        QVERIFY(focus(button, QStringLiteral("내 프로필")));
        QStringList names;
        for (int i = 0; i < 4; ++i) {
            const QStringList utterances = m_orca.press(QStringLiteral("Tab"));
            QVERIFY2(!utterances.isEmpty(), qPrintable(m_orca.logPath()));
            const QString name = focusedName();
            QVERIFY2(anyContains(utterances, name), qPrintable(name + u' ' + said(utterances)));
            names << name;
        }
        names.removeDuplicates();
        QVERIFY2(names.size() > 1, qPrintable(names.join(u',')));
    }

    // Orca brings GStreamer into the system; the application still loads no media framework.
    void theApplicationLoadsNoMediaFramework()
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_app.process()->processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(!mapped.isEmpty());
        for (const char* library : {"gst", "libavcodec", "libflite"})
            QVERIFY2(!mapped.contains(library), library);
    }
};

KERPLIN_TEST(OrcaSpeechTest)
#include "OrcaSpeechTest.moc"
