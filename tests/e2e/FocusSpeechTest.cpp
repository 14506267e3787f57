#include "AppProcess.h"
#include "AtSpi.h"
#include "Orca.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QTest>

#include <algorithm>

using namespace kerplin;
using namespace kerplin::test;
using testservice::TestService;

namespace {

// Waits on one step of the application, which shares a busy 2-core machine with the other
// end-to-end programs: a bound that holds there, and costs nothing while the step goes well.
constexpr int stepMs = 30'000;
// Orca is a Python program that loads its speech and bus modules first: slow on a busy machine.
constexpr int orcaStartMs = 60'000;
const QString button = QStringLiteral("push button");
// What the button of a sign-in that waits shows, and what of it Orca says.
const QString waiting = QStringLiteral("브라우저에서 로그인 중…");
const QString waitingSaid = QStringLiteral("브라우저에서 로그인 중");

} // namespace

// The real application used by keys, with the distribution's screen reader (Orca) in the session:
// a control whose own press puts others in its place, or another page, hands the focus to what
// takes its place, and what closes (a question answered, a page left, a sign-in cancelled) gives
// it back to the control that opened it. The evidence is what Orca says after each key, and the
// focused control read over the accessibility bus; Orca names no control the focus passed
// through on the way.
class FocusSpeechTest : public QObject
{
    Q_OBJECT

    TestService m_service;
    ScreenProbe m_screen;
    Orca m_orca;
    AppProcess m_app {m_screen, QStringLiteral("focus-speech")};
    AppProcess m_signedOut {m_screen, QStringLiteral("focus-speech-signed-out")};
    std::unique_ptr<AtSpi> m_a11y;
    const QString m_friend = QStringLiteral("보라");

    const QByteArray& log() { return m_app.log(); }

    QString focusedName() const
    {
        const auto element = m_a11y->focused();
        return element ? m_a11y->name(*element) : QStringLiteral("(nothing)");
    }
    // Gives the focus to the showing element of `role` whose name starts with `name`, as the
    // user's Tab would, and lets Orca say it; what follows is the answer to the next key.
    bool focus(const QString& role, const QString& name)
    {
        std::optional<AtSpi::Element> element;
        (void)QTest::qWaitFor(
            [&] {
                const QList<AtSpi::Element> found = m_a11y->findAll([&](const AtSpi::Element& e) {
                    return m_a11y->role(e) == role && m_a11y->name(e).startsWith(name);
                });
                if (!found.isEmpty())
                    element = found.first();
                return element.has_value();
            },
            stepMs);
        const int mark = m_orca.mark();
        if (!element || !m_a11y->doAction(*element, QStringLiteral("SetFocus")))
            return false;
        if (!QTest::qWaitFor([&] { return m_a11y->focused() == element; }, stepMs))
            return false;
        // Said, and nothing more for a while: Orca's log comes late, most of all at first.
        if (!m_orca.waitForSpeech(mark, name, stepMs))
            return false;
        m_orca.listen(m_orca.mark(), 800, 1500);
        return true;
    }
    // Presses `key`: the control whose name starts with `name` has the focus after it, Orca says
    // its name, and names none of `passedBy` (controls the focus must not go through).
    void press(const QString& key, const QString& name, const QStringList& passedBy = {},
        const QString& alsoSaid = {})
    {
        const QStringList utterances = m_orca.press(key, 1200, 6000);
        QVERIFY2(QTest::qWaitFor([&] { return focusedName().startsWith(name); }, 3000),
            qPrintable(key + QStringLiteral(": ") + focusedName() + u' ' + Orca::quote(utterances)));
        QVERIFY2(Orca::anyContains(utterances, name), qPrintable(key + u' ' + Orca::quote(utterances)));
        for (const QString& other : passedBy)
            QVERIFY2(!Orca::anyContains(utterances, other),
                qPrintable(key + u' ' + other + u' ' + Orca::quote(utterances)));
        if (!alsoSaid.isEmpty())
            QVERIFY2(
                Orca::anyContains(utterances, alsoSaid), qPrintable(key + u' ' + Orca::quote(utterances)));
        qInfo().noquote() << key << QStringLiteral("→") << Orca::quote(utterances);
    }

    // The second application, signed out with a browser that opens nothing, in place of the first
    // one, its panel open.
    void startSignedOut()
    {
        if (m_signedOut.isRunning())
            return;
        m_app.kill();
        QVERIFY(m_signedOut.writeSettings(m_service.baseUrl()));
        m_signedOut.setEnvironment(QStringLiteral("BROWSER"), QStringLiteral("true"));
        m_signedOut.setEnvironment(QLatin1String(AtSpi::alwaysOnVariable), QStringLiteral("1"));
        QVERIFY(m_signedOut.start(stepMs));
        QVERIFY(QTest::qWaitFor([&] { return m_signedOut.showsFace(); }, stepMs));
        QVERIFY(m_signedOut.setPopoverOpen(true));
        m_a11y = std::make_unique<AtSpi>(m_signedOut.process()->processId());
        QVERIFY2(m_a11y->waitForApplication(stepMs), m_signedOut.log().constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_screen.isOpen(), "needs an X display");
        QVERIFY(m_service.start());
        const TestService::SignedInUser me = m_service.createSignedInUser({QStringLiteral("모찌")});
        const qint64 mate = m_service.createUser({m_friend});
        QVERIFY(m_service.makeFriends(me.userId, mate));
        m_service.startWorking(mate);
        m_service.advance(180);
        QVERIFY(m_app.writeSettings(m_service.baseUrl(), {{QStringLiteral("hasSeenPetPicker"), true}}));
        QVERIFY(m_app.storeTokens(me.tokens.accessToken, me.tokens.refreshToken, me.tokens.accessExpiresAt));
        QVERIFY2(m_orca.start(orcaStartMs), qPrintable(m_orca.logPath()));
        m_app.setEnvironment(QLatin1String(AtSpi::alwaysOnVariable), QStringLiteral("1"));
        QVERIFY(m_app.start(stepMs));
        QVERIFY2(QTest::qWaitFor([&] { return m_app.petPanel().has_value(); }, stepMs), log().constData());
        QVERIFY(m_app.setPopoverOpen(true));
        m_a11y = std::make_unique<AtSpi>(m_app.process()->processId());
        QVERIFY2(m_a11y->waitForApplication(stepMs), log().constData());
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("내 프로필"), stepMs), qPrintable(m_a11y->dump()));
    }

    void cleanupTestCase()
    {
        m_app.kill();
        m_app.clearKeyring();
        m_signedOut.kill();
        m_signedOut.clearKeyring();
    }

    // The friend's row opens the profile. "친구 끊기" gives way to its question: its safe answer,
    // "취소", takes the focus and Orca says the question with it (the old focus went to "꾹
    // 보내기", and the question was never said). "취소" goes back to "친구 끊기", and "뒤로" home
    // to the friend's row, not to "내 프로필".
    void unfriendAskedCancelledAndBackHome()
    {
        QVERIFY2(focus(button, m_friend + u','), qPrintable(m_a11y->dump()));
        press(QStringLiteral("space"), QStringLiteral("뒤로"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(focus(button, QStringLiteral("친구 끊기")));
        const QString question = m_friend + QStringLiteral("와 친구를 끊을까요?");
        press(QStringLiteral("space"), QStringLiteral("취소"), {QStringLiteral("꾹 보내기")}, question);
        if (QTest::currentTestFailed())
            return;
        press(QStringLiteral("space"), QStringLiteral("친구 끊기"), {QStringLiteral("꾹 보내기")});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(focus(button, QStringLiteral("뒤로")));
        press(QStringLiteral("space"), m_friend + u',', {QStringLiteral("내 프로필")});
        if (QTest::currentTestFailed())
            return;
    }

    // "친구 초대" opens its page; "뒤로" comes back to it.
    void backFromTheInvitePageReturnsToItsButton()
    {
        QVERIFY(focus(button, QStringLiteral("친구 초대")));
        press(QStringLiteral("space"), QStringLiteral("뒤로"));
        if (QTest::currentTestFailed())
            return;
        press(QStringLiteral("space"), QStringLiteral("친구 초대"), {QStringLiteral("내 프로필")});
        if (QTest::currentTestFailed())
            return;
    }

    // Signed out, with a browser that opens nothing: Space on a provider's button starts its
    // sign-in, and the focus goes straight to "취소", the one control that can act, with the
    // waiting said (it stayed on the button, off and still named for signing in, and nothing was
    // said). "취소" gives the focus back to that button, not to "포르미 종료", which the next Space
    // would press.
    void signInWaitsOnCancelAndCancelReturnsToTheProvider()
    {
        startSignedOut();
        const QString google = QStringLiteral("Google로 로그인");
        QVERIFY2(focus(button, google), qPrintable(m_a11y->dump()));
        press(QStringLiteral("space"), QStringLiteral("취소"),
            {QStringLiteral("GitHub로 로그인"), QStringLiteral("포르미 종료")}, waitingSaid);
        if (QTest::currentTestFailed())
            return;
        // The button that waits is named by what it shows.
        QVERIFY2(m_a11y->find(button, waiting), qPrintable(m_a11y->dump()));
        QVERIFY2(!m_a11y->find(button, google), qPrintable(m_a11y->dump()));
        press(QStringLiteral("space"), google, {QStringLiteral("포르미 종료")});
        if (QTest::currentTestFailed())
            return;
    }

    // A sign-in that fails (the service refuses the code the browser brings back) gives the focus
    // back to the provider's button, and what the page shows about it is said.
    void aFailedSignInIsSpoken()
    {
        startSignedOut();
        const QString google = QStringLiteral("Google로 로그인");
        // From the page at rest, whatever the last test left.
        if (const auto cancel = m_a11y->find(button, QStringLiteral("취소"))) {
            m_a11y->doAction(*cancel, QStringLiteral("Press"));
            QVERIFY(QTest::qWaitFor([&] { return !m_a11y->find(button, QStringLiteral("취소")); }, stepMs));
        }
        if (!QTest::qWaitFor([&] { return focusedName() == google; }, 1000))
            QVERIFY2(focus(button, google), qPrintable(m_a11y->dump()));
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("취소")),
            qPrintable(m_a11y->dump() + QString::fromUtf8(m_signedOut.log())));
        m_orca.listen(m_orca.mark(), 1200, 3000);
        const int mark = m_orca.mark();
        QVERIFY(m_signedOut.open(QStringLiteral("kerplin://auth/callback?code=refused"), stepMs));
        const QString failed = QStringLiteral("로그인하지 못했어요");
        const bool said = m_orca.waitForSpeech(mark, failed, stepMs);
        const QStringList utterances = m_orca.listen(mark, 1200, 3000);
        qInfo().noquote() << Orca::quote(utterances);
        // Once: the message is on the button before the focus comes back to it.
        QVERIFY2(said && utterances.join(u' ').count(failed) == 1, qPrintable(Orca::quote(utterances)));
        QVERIFY2(QTest::qWaitFor([&] { return focusedName() == google; }, stepMs), qPrintable(focusedName()));
    }
};

KERPLIN_TEST(FocusSpeechTest)
#include "FocusSpeechTest.moc"
