#include "AppProcess.h"
#include "AtSpi.h"
#include "Orca.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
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
// it back to the control that opened it, or, when that is gone, to where it stood. The evidence
// is what Orca says after each key, and the focus events over the accessibility bus: Orca names
// no control the focus passed through on the way, and none took it.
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
    TestService::SignedInUser m_me;
    QHash<QString, qint64> m_users;
    // The signed-out application's browser only notes the sign-in page it is sent to.
    QTemporaryDir m_browser;

    const QByteArray& log() { return m_app.log(); }

    QString focusedName() const
    {
        const auto element = m_a11y->focused();
        return element ? m_a11y->name(*element) : QStringLiteral("(nothing)");
    }
    // The first showing element of `role` (any, when empty) whose name starts with `name`, once
    // there is one.
    std::optional<AtSpi::Element> waitForStart(
        const QString& role, const QString& name, int timeoutMs = stepMs)
    {
        std::optional<AtSpi::Element> element;
        (void)QTest::qWaitFor(
            [&] {
                const QList<AtSpi::Element> found = m_a11y->findAll([&](const AtSpi::Element& e) {
                    return (role.isEmpty() || m_a11y->role(e) == role) && m_a11y->name(e).startsWith(name);
                });
                if (!found.isEmpty())
                    element = found.first();
                return element.has_value();
            },
            timeoutMs);
        return element;
    }
    // Gives the focus to the showing element of `role` whose name starts with `name`, as the
    // user's Tab would, and lets Orca say it; what follows is the answer to the next key.
    bool focus(const QString& role, const QString& name)
    {
        const std::optional<AtSpi::Element> element = waitForStart(role, name);
        // Focused already (a page's first control): nothing changes, and nothing is said again.
        if (element && m_a11y->focused() == element) {
            m_orca.listen(m_orca.mark(), 800, 1500);
            return true;
        }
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
    // its name, and names none of `passedBy` (controls the focus must not go through); no other
    // control took the focus on the way. What Orca said.
    QStringList press(const QString& key, const QString& name, const QStringList& passedBy = {},
        const QString& alsoSaid = {}, bool nameSaid = true)
    {
        m_a11y->forgetEvents();
        const int mark = m_orca.mark();
        QStringList utterances = m_orca.press(key, 1200, 6000);
        // A landing after a request to the service may come after a first answer and a pause.
        if (nameSaid && !Orca::anyContains(utterances, name) && m_orca.waitForSpeech(mark, name, stepMs))
            utterances = m_orca.listen(mark, 1200, 6000);
        qInfo().noquote() << key << QStringLiteral("→") << Orca::quote(utterances);
        [&] {
            QVERIFY2(QTest::qWaitFor([&] { return focusedName().startsWith(name); }, 3000),
                qPrintable(key + QStringLiteral(": ") + focusedName() + u' ' + Orca::quote(utterances)));
            QVERIFY2(!nameSaid || Orca::anyContains(utterances, name),
                qPrintable(key + u' ' + Orca::quote(utterances)));
            for (const QString& other : passedBy)
                QVERIFY2(!Orca::anyContains(utterances, other),
                    qPrintable(key + u' ' + other + u' ' + Orca::quote(utterances)));
            if (!alsoSaid.isEmpty())
                QVERIFY2(Orca::anyContains(utterances, alsoSaid),
                    qPrintable(key + u' ' + Orca::quote(utterances)));
            const QStringList took = tookTheFocus();
            QVERIFY2(
                std::all_of(took.begin(), took.end(), [&](const QString& n) { return n.startsWith(name); }),
                qPrintable(key + QStringLiteral(" focus: ") + took.join(QStringLiteral(" | "))));
        }();
        return utterances;
    }
    // The names of the controls that took the focus since the last forgetEvents().
    QStringList tookTheFocus() const
    {
        QTest::qWait(200);
        QStringList names;
        for (const AtSpi::Element& e : m_a11y->stateCameOn(QStringLiteral("focused")))
            names << m_a11y->name(e);
        return names;
    }
    // Presses a showing button whose name starts with `name` through the accessibility bus.
    bool pressButton(const QString& name)
    {
        const std::optional<AtSpi::Element> found = waitForStart(button, name);
        return found && m_a11y->doAction(*found, QStringLiteral("Press"));
    }
    bool shows(const QString& name) { return waitForStart({}, name, 0).has_value(); }
    // Back to home, whichever page shows.
    void goHome()
    {
        for (int i = 0; i < 3 && !shows(QStringLiteral("내 프로필")); ++i) {
            if (const auto back = m_a11y->find(button, QStringLiteral("뒤로")))
                m_a11y->doAction(*back, QStringLiteral("Press"));
            (void)QTest::qWaitFor([&] { return shows(QStringLiteral("내 프로필")); }, 3000);
        }
    }
    // Focuses the row named from `row` on, then Tabs on to its pill named `pill`, which shows only
    // while its row has the focus.
    bool focusPill(const QString& row, const QString& pill)
    {
        if (!focus({}, row))
            return false;
        for (int i = 0; i < 3 && focusedName() != pill; ++i) {
            ScreenProbe::key(QStringLiteral("Tab"));
            (void)QTest::qWaitFor([&] { return focusedName() == pill; }, 1000);
        }
        m_orca.listen(m_orca.mark(), 800, 3000);
        return focusedName() == pill;
    }
    // Unfolds (or folds) the group whose toggle's name starts with `title`, unless it is so.
    bool unfold(const QString& title, bool open = true)
    {
        const std::optional<AtSpi::Element> toggle = waitForStart(button, title);
        if (!toggle)
            return false;
        const auto isOpen = [&] { return m_a11y->states(*toggle).contains(QStringLiteral("expanded")); };
        if (isOpen() == open)
            return true;
        return m_a11y->doAction(*toggle, QStringLiteral("Press"))
            && QTest::qWaitFor([&] { return isOpen() == open; }, stepMs);
    }
    // Tells the application that its friends changed, as the service's live connection does.
    void friendsChanged() { m_service.pushFrame(m_me.userId, QStringLiteral("friend.added")); }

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
        m_me = m_service.createSignedInUser({QStringLiteral("모찌")});
        const TestService::SignedInUser& me = m_me;
        // At work, in this order: 보라, 두부, 콩이. Resting: 호두, and 모모 and 봄, hidden. Not yet
        // friends: 가을 at work and 겨울 resting, with codes of their own.
        for (const QString& name :
            {m_friend, QStringLiteral("두부"), QStringLiteral("콩이"), QStringLiteral("호두"),
                QStringLiteral("모모"), QStringLiteral("봄"), QStringLiteral("가을"), QStringLiteral("겨울")})
            m_users.insert(name, m_service.createUser({name}));
        for (const QString& name : {m_friend, QStringLiteral("두부"), QStringLiteral("콩이"),
                 QStringLiteral("호두"), QStringLiteral("모모"), QStringLiteral("봄")})
            QVERIFY(m_service.makeFriends(me.userId, m_users.value(name)));
        for (const QString& name : {QStringLiteral("모모"), QStringLiteral("봄")})
            QVERIFY(m_service.state().setHidden(me.userId, m_users.value(name), true));
        for (const QString& name :
            {m_friend, QStringLiteral("두부"), QStringLiteral("콩이"), QStringLiteral("가을")})
            m_service.startWorking(m_users.value(name));
        m_service.state().user(m_users.value(QStringLiteral("가을")))->inviteCode = QStringLiteral("GAEUL1");
        m_service.state().user(m_users.value(QStringLiteral("겨울")))->inviteCode = QStringLiteral("WINTER");
        // The own user at work too: 보라, at work the longest with them, is today's mate.
        m_service.startWorking(me.userId);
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
        QVERIFY(m_a11y->listenForState(QStringLiteral("focused")));
    }

    // Each case starts at home, whatever page the last one left.
    void init()
    {
        if (m_app.isRunning())
            goHome();
    }

    void cleanupTestCase()
    {
        m_app.kill();
        m_app.clearKeyring();
        m_signedOut.kill();
        m_signedOut.clearKeyring();
    }

    // The friend's row opens the profile. "친구 끊기" gives way to its question: its safe answer,
    // "취소", takes the focus and Orca says the question with it, once (the old focus went to "꾹
    // 보내기", and the question was never said; then it was said twice, as the group and as the
    // answer's description). "취소" goes back to "친구 끊기", and "뒤로" home to the friend's
    // row, not to "내 프로필".
    void unfriendAskedCancelledAndBackHome()
    {
        QVERIFY2(focus(button, m_friend + u','), qPrintable(m_a11y->dump()));
        press(QStringLiteral("space"), QStringLiteral("뒤로"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(focus(button, QStringLiteral("친구 끊기")));
        const QString question = m_friend + QStringLiteral("와 친구를 끊을까요?");
        const QStringList asked
            = press(QStringLiteral("space"), QStringLiteral("취소"), {QStringLiteral("꾹 보내기")}, question);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(asked.join(u' ').count(question), 1);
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

    // A squish sent by Space keeps the focus on the control that sent it, shown as unavailable
    // while it cools, and what it now shows is said; the next Space acts on nothing (the row's
    // pill once gave the focus to its row, which the next Space opened).
    void aSquishKeepsTheFocusAndIsSaid_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a row's pill")
            << QStringLiteral("두부,") << QStringLiteral("두부에게 꾹 보내기") << QStringLiteral("보냈어요");
        QTest::newRow("a friend's profile") << QStringLiteral("콩이,") << QStringLiteral("콩이에게 꾹 보내기")
                                            << QStringLiteral("꾹 보냈어요");
    }
    void aSquishKeepsTheFocusAndIsSaid()
    {
        QFETCH(QString, row);
        QFETCH(QString, control);
        QFETCH(QString, shown);
        if (QTest::currentDataTag() == QLatin1String("a row's pill")) {
            QVERIFY2(focusPill(row, control), qPrintable(m_a11y->dump()));
        } else {
            QVERIFY2(pressButton(row), qPrintable(m_a11y->dump()));
            QVERIFY(focus(button, control));
        }
        // Said as what the control now shows; the focus stays, so its name is not said again.
        press(QStringLiteral("space"), control, {}, shown, false);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!m_a11y->states(*m_a11y->focused()).contains(QStringLiteral("sensitive")));
        // The next Space: the same control, the same page.
        m_a11y->forgetEvents();
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        QTest::qWait(1500);
        QCOMPARE(focusedName(), control);
        QVERIFY(tookTheFocus().isEmpty());
        QCOMPARE(shows(QStringLiteral("뒤로")), QTest::currentDataTag() != QLatin1String("a row's pill"));
    }

    // A hidden friend shown again by their pill's Space, with the resting group open: the focus
    // goes straight to the friend's row (it once passed through "쉬는 중 N" on the way).
    void aFriendShownAgainIsReachedStraight()
    {
        goHome();
        QVERIFY(unfold(QStringLiteral("쉬는 중")));
        QVERIFY(unfold(QStringLiteral("숨긴 친구")));
        QVERIFY2(focusPill(QStringLiteral("숨긴 친구 모모"), QStringLiteral("모모 다시 보기")),
            qPrintable(m_a11y->dump()));
        press(QStringLiteral("space"), QStringLiteral("모모,"),
            {QStringLiteral("쉬는 중 1"), QStringLiteral("쉬는 중 2"), QStringLiteral("쉬는 중 3")});
    }

    // A hidden friend shown again into the folded resting group: the focus lands on the group's
    // title, which says the new count. Unfolding the group later leaves the focus on its title (it
    // once went on to the friend's row, long after the friend came back).
    void aFriendShownAgainIntoAFoldLeavesTheFoldAlone()
    {
        goHome();
        QVERIFY(unfold(QStringLiteral("쉬는 중"), false));
        QVERIFY(unfold(QStringLiteral("숨긴 친구")));
        QVERIFY2(focusPill(QStringLiteral("숨긴 친구 봄"), QStringLiteral("봄 다시 보기")),
            qPrintable(m_a11y->dump()));
        press(QStringLiteral("space"), QStringLiteral("쉬는 중 3"));
        if (QTest::currentTestFailed())
            return;
        press(QStringLiteral("space"), QStringLiteral("쉬는 중 3"), {}, QStringLiteral("expanded"), false);
        if (QTest::currentTestFailed())
            return;
        m_a11y->forgetEvents();
        QTest::qWait(1500);
        QCOMPARE(focusedName(), QStringLiteral("쉬는 중 3"));
        QVERIFY(tookTheFocus().isEmpty());
    }

    // A right invite code on the invite page, by "확인" or by Return in the field: the page goes
    // home with the focus on the new friend's row, or on the title of the folded group it is in;
    // the focus passes through no control on the way ("초대 코드 입력", "친구 초대").
    void aRightCodeLandsOnTheNewFriend_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("lands");
        QTest::newRow("확인, at work")
            << QStringLiteral("gaeul1") << QStringLiteral("확인") << QStringLiteral("가을,");
        QTest::newRow("Return, resting")
            << QStringLiteral("winter") << QStringLiteral("Return") << QStringLiteral("쉬는 중 ");
    }
    void aRightCodeLandsOnTheNewFriend()
    {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QFETCH(QString, lands);
        goHome();
        QVERIFY(pressButton(QStringLiteral("친구 초대")));
        QVERIFY(focus(button, QStringLiteral("초대 코드 입력")));
        const int opened = m_orca.mark();
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        QVERIFY2(
            QTest::qWaitFor([&] { return focusedName() == QStringLiteral("친구에게 받은 코드"); }, stepMs),
            qPrintable(focusedName()));
        // Typed once Orca has said the field: a key right on its speech can stall Orca's speech
        // server for half a minute.
        QVERIFY(m_orca.waitForSpeech(opened, QStringLiteral("친구에게 받은 코드"), stepMs));
        m_orca.listen(m_orca.mark(), 800, 1500);
        QVERIFY(ScreenProbe::type(code));
        if (key == QStringLiteral("확인")) {
            QVERIFY(ScreenProbe::key(QStringLiteral("Tab")));
            QVERIFY2(
                QTest::qWaitFor([&] { return focusedName() == key; }, stepMs), qPrintable(focusedName()));
        }
        m_orca.listen(m_orca.mark(), 800, 3000);
        press(key == QStringLiteral("확인") ? QStringLiteral("space") : key, lands,
            {QStringLiteral("초대 코드 입력"), QStringLiteral("친구 초대"),
                QStringLiteral("친구에게 받은 코드")});
    }

    // When the row that opened a friend's profile is gone by the time the page comes back home,
    // the focus lands where the row was: the next row, the title of the folded group the friend
    // (or the next row's friend) is in now. Not at the top of home ("내 프로필"). Orca says where.
    void theFocusComesBackWhereTheRowWas_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("lands");
        QTest::newRow("hidden: the next row")
            << QStringLiteral("두부,") << QStringLiteral("목록에서 숨기기") << QStringLiteral("콩이,");
        QTest::newRow("unfriended: the next row's folded group")
            << QStringLiteral("가을,") << QStringLiteral("끊기") << QStringLiteral("쉬는 중");
        QTest::newRow("gone resting: its folded group")
            << m_friend + u',' << QStringLiteral("뒤로") << QStringLiteral("쉬는 중");
    }
    void theFocusComesBackWhereTheRowWas()
    {
        QFETCH(QString, opened);
        QFETCH(QString, pressed);
        QFETCH(QString, lands);
        goHome();
        QVERIFY2(focus(button, opened), qPrintable(m_a11y->dump()));
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("친구 끊기"), stepMs), qPrintable(m_a11y->dump()));
        if (pressed == QStringLiteral("끊기"))
            QVERIFY(pressButton(QStringLiteral("친구 끊기")));
        if (pressed == QStringLiteral("뒤로")) {
            // The friend stops working while the profile is open.
            const QString name = opened.chopped(1);
            m_service.stopWorking(m_users.value(name));
            friendsChanged();
            QVERIFY2(QTest::qWaitFor([&] { return shows(QStringLiteral("쉬는 중 · ")); }, stepMs),
                qPrintable(m_a11y->dump()));
        }
        QVERIFY(focus(button, pressed));
        press(QStringLiteral("space"), lands, {QStringLiteral("내 프로필")});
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
        m_service.state().user(m_users.value(m_friend))->nickname = m_friend + QStringLiteral("미");
        m_service.pushFrame(m_me.userId, QStringLiteral("friend.added"));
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
        // Today's mate's page, whatever the mate is called by now.
        if (!m_a11y->find(button, QStringLiteral("공유하기"))) {
            QVERIFY(focus(button, QStringLiteral("오늘의 글리머비 ")));
            press(QStringLiteral("space"), QStringLiteral("뒤로"));
            if (QTest::currentTestFailed())
                return;
        }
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
        m_service.setSignInUser(m_me.userId);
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
