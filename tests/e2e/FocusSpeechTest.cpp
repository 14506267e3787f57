#include "AppProcess.h"
#include "AtSpi.h"
#include "Orca.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace kerplin;
using namespace kerplin::test;
using testservice::TestService;

namespace {

constexpr int stepMs = 15'000;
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
    qint64 m_me = 0;
    qint64 m_mate = 0;
    // The signed-out application's browser only notes the sign-in page it is sent to.
    QTemporaryDir m_browser;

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

    // Presses `key` and waits until Orca says `text` (a menu's items are nowhere in the tree).
    bool pressUntilSaid(const QString& key, const QString& text)
    {
        const int mark = m_orca.mark();
        return ScreenProbe::key(key) && m_orca.waitForSpeech(mark, text, stepMs);
    }
    QString pageTheBrowserWasSent() const
    {
        QFile noted(m_browser.filePath(QStringLiteral("page")));
        return noted.open(QIODevice::ReadOnly) ? QString::fromUtf8(noted.readAll()).trimmed() : QString();
    }
    // What the page sends the browser on to, asked as a browser would (the service answers on
    // this test's event loop, which runs meanwhile).
    QString callbackOf(const QString& page)
    {
        QProcess curl;
        curl.start(QStringLiteral("curl"),
            {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                QStringLiteral("%{redirect_url}"), page});
        if (!QTest::qWaitFor([&] { return curl.state() == QProcess::NotRunning; }, stepMs))
            return {};
        return QString::fromUtf8(curl.readAllStandardOutput()).trimmed();
    }
    // The focus events since listening began, by name, oldest first.
    QStringList focusEvents() const
    {
        QStringList names;
        for (const AtSpi::Element& e : m_a11y->stateCameOn(QStringLiteral("focused")))
            names << m_a11y->name(e);
        return names;
    }
    bool panelIsActive() const
    {
        const QList<AtSpi::Element> windows = m_a11y->children(m_a11y->root());
        return std::any_of(windows.begin(), windows.end(), [&](const AtSpi::Element& w) {
            return m_a11y->name(w) == QStringLiteral("포르미")
                && m_a11y->states(w).contains(QStringLiteral("active"));
        });
    }

    // The second application, signed out with a browser that opens nothing, in place of the first
    // one, its panel open.
    void startSignedOut()
    {
        if (m_signedOut.isRunning())
            return;
        m_app.kill();
        QVERIFY(m_signedOut.writeSettings(m_service.baseUrl()));
        const QString browser = m_browser.filePath(QStringLiteral("browser"));
        QFile script(browser);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$1\" > '"
            + QFile::encodeName(m_browser.filePath(QStringLiteral("page"))) + "'\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        m_signedOut.setEnvironment(QStringLiteral("BROWSER"), browser);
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
        m_me = me.userId;
        m_mate = mate;
        QVERIFY(m_service.makeFriends(me.userId, mate));
        // Both at work a while: 보라 is today's mate.
        m_service.startWorking(me.userId);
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

    // Today's mate renamed by the service: the page is built anew for the new name, and the focus
    // stays on the control it was on, not on the new page's "뒤로".
    void aPageBuiltAnewKeepsTheFocus()
    {
        QVERIFY(focus(button, QStringLiteral("오늘의 글리머비 ") + m_friend));
        press(QStringLiteral("space"), QStringLiteral("뒤로"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(focus(button, QStringLiteral("공유하기")));
        const int mark = m_orca.mark();
        m_service.state().user(m_mate)->nickname = m_friend + QStringLiteral("미");
        m_service.pushFrame(m_me, QStringLiteral("friend.added"));
        QVERIFY2(m_a11y->waitFor(button, m_friend + QStringLiteral("미에게 꾹 보내기"), stepMs),
            qPrintable(m_a11y->dump()));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("공유하기"), stepMs);
        const QStringList said = m_orca.listen(mark, 1500, 5000);
        qInfo().noquote() << "renamed:" << Orca::quote(said);
        QVERIFY2(!Orca::anyContains(said, QStringLiteral("뒤로")), qPrintable(Orca::quote(said)));
        QTest::qWait(500);
        QCOMPARE(focusedName(), QStringLiteral("공유하기"));
    }

    // "다른 곳에 저장…" shows a dialog; cancelled or done, the keyboard comes back to "공유하기" in
    // the panel, which is the active window again.
    void theSaveDialogGivesTheKeyboardBack_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("cancelled") << false;
        QTest::newRow("saved") << true;
    }
    void theSaveDialogGivesTheKeyboardBack()
    {
        QFETCH(bool, save);
        if (!m_a11y->find(button, QStringLiteral("공유하기")))
            QVERIFY(m_a11y->doAction(*m_a11y->waitFor(button, QStringLiteral("오늘의 글리머비 ") + m_friend),
                QStringLiteral("Press")));
        if (focusedName() != QStringLiteral("공유하기"))
            QVERIFY(focus(button, QStringLiteral("공유하기")));
        QVERIFY(pressUntilSaid(QStringLiteral("space"), QStringLiteral("이미지 복사")));
        QVERIFY(pressUntilSaid(QStringLiteral("Down"), QStringLiteral("다른 곳에 저장")));
        QVERIFY(ScreenProbe::key(QStringLiteral("Return")));
        QTRY_VERIFY2_WITH_TIMEOUT(
            !panelIsActive() && m_a11y->focused().has_value(), qPrintable(focusedName()), stepMs);
        // Its file name field answers a screen reader's question about the word at its end (Qt's
        // own view of a line edit never did).
        const auto nameField = m_a11y->focused();
        const auto characters = nameField ? m_a11y->characterCount(*nameField) : std::nullopt;
        QVERIFY2(characters && m_a11y->textAtOffset(*nameField, *characters, 1), qPrintable(focusedName()));
        const QString target = m_browser.filePath(QStringLiteral("card.png"));
        if (save) {
            QVERIFY(ScreenProbe::key(QStringLiteral("ctrl+a")));
            QVERIFY(ScreenProbe::type(target));
            QVERIFY(ScreenProbe::key(QStringLiteral("Return")));
        } else {
            QVERIFY(ScreenProbe::key(QStringLiteral("Escape")));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(panelIsActive(), qPrintable(m_a11y->dump()), stepMs);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("공유하기"), stepMs);
        QCOMPARE(QFileInfo::exists(target), save);
    }

    // "로그아웃" lands on the sign-in page, which is heard by its title and what its card says,
    // once; the focus goes from the menu to the page's first button through no other control.
    void signingOutLandsOnTheSignInPage()
    {
        if (!m_a11y->find(button, QStringLiteral("설정"))) {
            const auto back = m_a11y->find(button, QStringLiteral("뒤로"));
            QVERIFY(back && m_a11y->doAction(*back, QStringLiteral("Press")));
        }
        QVERIFY(focus(button, QStringLiteral("설정")));
        QVERIFY(m_a11y->listenForState(QStringLiteral("focused")));
        // The menu opens on its first item; up round to the last, "포르미 종료", and up again.
        QVERIFY(pressUntilSaid(QStringLiteral("space"), QStringLiteral("시스템 설정 따르기")));
        QVERIFY(pressUntilSaid(QStringLiteral("Up"), QStringLiteral("포르미 종료")));
        QVERIFY(pressUntilSaid(QStringLiteral("Up"), QStringLiteral("로그아웃")));
        m_orca.listen(m_orca.mark(), 800, 2000);
        m_a11y->forgetEvents();
        const int mark = m_orca.mark();
        QVERIFY(ScreenProbe::key(QStringLiteral("Return")));
        const QString google = QStringLiteral("Google로 로그인");
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), google, stepMs);
        // Settled: what came after the page's first button, if anything.
        QTest::qWait(1500);
        const QStringList moves = focusEvents();
        qInfo().noquote() << "focus:" << moves.join(QStringLiteral(" | "));
        // Once on the page's first button, no event for any other control (one gone by the time
        // it is read has no name any more).
        QVERIFY2(moves.contains(google)
                && moves.mid(moves.indexOf(google)).count(google) == moves.size() - moves.indexOf(google),
            qPrintable(moves.join(QStringLiteral(" | "))));
        QCOMPARE(focusedName(), google);
        const QStringList said = m_orca.listen(mark, 1500, 5000);
        qInfo().noquote() << "signed out:" << Orca::quote(said);
        const QString explanation = QStringLiteral("책상 위 말랑한 작업 친구");
        QVERIFY2(said.join(u' ').count(explanation) == 1 && Orca::anyContains(said, google),
            qPrintable(Orca::quote(said)));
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

    // The sign-in done in the browser lands on the page a new user starts on, customize, which
    // is heard by its title with its first control.
    void signingInLandsOnAPageThatIsHeard()
    {
        m_service.setSignInUser(m_me);
        QFile::remove(m_browser.filePath(QStringLiteral("page")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("Google로 로그인"), stepMs);
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        QTRY_VERIFY_WITH_TIMEOUT(!pageTheBrowserWasSent().isEmpty(), stepMs);
        const QString callback = callbackOf(pageTheBrowserWasSent());
        QVERIFY2(callback.startsWith(QStringLiteral("kerplin://auth/callback")), qPrintable(callback));
        m_orca.listen(m_orca.mark(), 800, 2000);
        const int mark = m_orca.mark();
        QVERIFY(m_signedOut.open(callback, stepMs));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("뒤로"), stepMs);
        const QStringList said = m_orca.listen(mark, 1500, 8000);
        qInfo().noquote() << "signed in:" << Orca::quote(said);
        QVERIFY2(Orca::anyContains(said, QStringLiteral("꾸미기 page tab"))
                && Orca::anyContains(said, QStringLiteral("뒤로")),
            qPrintable(Orca::quote(said)));
    }
};

KERPLIN_TEST(FocusSpeechTest)
#include "FocusSpeechTest.moc"
