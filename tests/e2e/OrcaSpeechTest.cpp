#include "AppProcess.h"
#include "AtSpi.h"
#include "Orca.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>

#include <algorithm>

using namespace kerplin;
using namespace kerplin::test;
using testservice::Fault;
using testservice::TestService;

namespace {

// Waits on one step of the application, which shares a busy 2-core machine with the other
// end-to-end programs: a bound that holds there, and costs nothing while the step goes well.
constexpr int stepMs = 30'000;
// Orca is a Python program that loads its speech and bus modules first: slow on a busy machine.
constexpr int orcaStartMs = 60'000;
const QString button = QStringLiteral("push button");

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
    qint64 m_me = 0;
    // The friends the list shows, unless setFriendsHidden hid them.
    QList<qint64> m_shown;
    qint64 m_hidden = 0;
    bool m_friendsHidden = false;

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
    // Opens the page of home's button `name` and waits until it shows its back button; pressed
    // again (a few times at most) when a press made while home still slid in was lost.
    bool openPage(const QString& name)
    {
        const auto shows = [&] { return m_a11y->find(button, QStringLiteral("뒤로")).has_value(); };
        if (!pressButton(name))
            return false;
        for (int i = 0; i < 3; ++i) {
            if (QTest::qWaitFor(shows, stepMs / 3))
                return true;
            if (const auto again = m_a11y->find(button, name))
                m_a11y->doAction(*again, QStringLiteral("Press"));
        }
        return shows();
    }

    // Gives the focus to the showing element of `role` named `name`, as the user's Tab would, and
    // lets Orca say it; what follows is the answer to the next key.
    std::optional<AtSpi::Element> focus(const QString& role, const QString& name)
    {
        // Found afresh until the focus lands on it: for a moment after a page is built anew, the
        // bus can still show the element of the page it replaced, which takes no focus.
        std::optional<AtSpi::Element> element;
        const bool landed = QTest::qWaitFor(
            [&] {
                element = m_a11y->find(role, name);
                return element && m_a11y->doAction(*element, QStringLiteral("SetFocus"))
                    && QTest::qWaitFor([&] { return m_a11y->focused() == element; }, 2000);
            },
            stepMs);
        if (!landed)
            return std::nullopt;
        m_orca.listen(m_orca.mark(), 800, 3000);
        return element;
    }
    // The showing focusable element whose name starts with `prefix` (a friend's row, whose name
    // goes on with the friend's state).
    std::optional<AtSpi::Element> findStartingWith(const QString& prefix) const
    {
        const auto found = m_a11y->findAll([&](const AtSpi::Element& e) {
            return m_a11y->name(e).startsWith(prefix)
                && m_a11y->states(e).contains(QStringLiteral("focusable"));
        });
        return found.isEmpty() ? std::nullopt : std::optional(found.first());
    }
    // Focuses the row named from `row` on, then Tabs on to its pill named `pill`, which shows
    // only while its row has the focus.
    bool focusPill(const QString& row, const QString& pill)
    {
        const auto element = findStartingWith(row);
        if (!element || !focus(m_a11y->role(*element), m_a11y->name(*element)))
            return false;
        for (int i = 0; i < 3 && focusedName() != pill; ++i) {
            ScreenProbe::key(QStringLiteral("Tab"));
            (void)QTest::qWaitFor([&] { return focusedName() == pill; }, 1000);
        }
        m_orca.listen(m_orca.mark(), 800, 3000);
        return focusedName() == pill;
    }
    void unfoldHidden()
    {
        if (!m_a11y->find(QString(), QStringLiteral("숨긴 친구 모찌")))
            QVERIFY(pressButton(QStringLiteral("숨긴 친구 1")));
        QVERIFY(m_a11y->waitFor(QString(), QStringLiteral("숨긴 친구 모찌")));
    }
    // The customize page's decorations, the carousel focused and what Orca said for it.
    std::optional<AtSpi::Element> focusCarousel(QStringList* said = nullptr)
    {
        const auto failed = [](const char* step) {
            qWarning("the carousel was not focused: %s", step);
            return std::nullopt;
        };
        if (!pressButton(QStringLiteral("꾸미기")))
            return failed("no customize button");
        // Pressed again (a few times at most) when a press made while the page still slid in was
        // lost, as openPage() does.
        const auto decorationsSelected = [&] {
            const auto tab = m_a11y->find(QStringLiteral("page tab"), QStringLiteral("장식"));
            return tab && m_a11y->states(*tab).contains(QStringLiteral("selected"));
        };
        bool selected = false;
        for (int i = 0; i < 3 && !selected; ++i) {
            const auto tab = m_a11y->waitFor(QStringLiteral("page tab"), QStringLiteral("장식"));
            if (!tab || !m_a11y->doAction(*tab, QStringLiteral("Press")))
                return failed("no decorations tab");
            selected = QTest::qWaitFor(decorationsSelected, stepMs / 3);
        }
        if (!selected)
            return failed("the decorations tab was not selected");
        // The carousel is the focusable group among the page's panels, once it shows.
        std::optional<AtSpi::Element> carousel;
        (void)QTest::qWaitFor(
            [&] {
                const QList<AtSpi::Element> found = m_a11y->findAll([&](const AtSpi::Element& e) {
                    const QStringList states = m_a11y->states(e);
                    return m_a11y->role(e) == QLatin1String("panel")
                        && states.contains(QStringLiteral("focusable"))
                        && states.contains(QStringLiteral("showing"));
                });
                if (!found.isEmpty())
                    carousel = found.first();
                return carousel.has_value();
            },
            stepMs);
        if (!carousel)
            return failed("no carousel");
        const int mark = m_orca.mark();
        if (!m_a11y->doAction(*carousel, QStringLiteral("SetFocus"))
            || !QTest::qWaitFor([&] { return m_a11y->focused() == carousel; }, stepMs))
            return failed("the carousel did not take the focus");
        const QStringList utterances = m_orca.listen(mark, 800, 5000);
        if (said)
            *said = utterances;
        return carousel;
    }
    // Gives the focus to the showing element of `role` named `name` as focus() does, and returns
    // what Orca said as it arrived.
    QStringList focusSaying(const QString& role, const QString& name)
    {
        const auto element = m_a11y->waitFor(role, name);
        const int mark = m_orca.mark();
        if (!element || !m_a11y->doAction(*element, QStringLiteral("SetFocus"))
            || !QTest::qWaitFor([&] { return m_a11y->focused() == element; }, stepMs))
            return {};
        return m_orca.listen(mark, 1000, stepMs);
    }
    bool focusIsOnAField() const
    {
        const auto element = m_a11y->focused();
        return element && m_a11y->states(*element).contains(QStringLiteral("editable"));
    }
    // Hides every friend (on the service), or shows again those the list showed at first, and opens
    // the panel anew, which loads the list: without a friend shown, home shows its empty card.
    void setFriendsHidden(bool hidden)
    {
        for (const qint64 id : std::as_const(m_shown))
            QVERIFY(m_service.state().setHidden(m_me, id, hidden));
        QVERIFY(m_service.state().setHidden(m_me, m_hidden, true));
        m_friendsHidden = hidden;
        QVERIFY(m_app.setPopoverOpen(false));
        QVERIFY(m_app.setPopoverOpen(true));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return hidden ? m_a11y->find(button, QStringLiteral("초대 코드 입력")).has_value()
                                       : findStartingWith(QStringLiteral("보라, ")).has_value();
                     },
                     stepMs),
            qPrintable(m_a11y->dump()));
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
        const TestService::SignedInUser me = m_service.createSignedInUser({QStringLiteral("호두")});
        m_me = me.userId;
        // 보라 worked beside the user today: at work now and today's mate. Two friends rest, one
        // is hidden.
        const qint64 mate = m_service.createUser({QStringLiteral("보라")});
        QVERIFY(m_service.makeFriends(me.userId, mate));
        m_shown << mate;
        for (const QString& name : {QStringLiteral("두부"), QStringLiteral("콩이")}) {
            m_shown << m_service.createUser({name});
            QVERIFY(m_service.makeFriends(me.userId, m_shown.last()));
        }
        const qint64 hidden = m_service.createUser({QStringLiteral("모찌")});
        m_hidden = hidden;
        QVERIFY(m_service.makeFriends(me.userId, hidden));
        QVERIFY(m_service.state().setHidden(me.userId, hidden, true));
        m_service.startWorking(me.userId);
        m_service.startWorking(mate);
        m_service.advance(180);
        // Two decorations owned, one of them worn.
        QVERIFY(m_app.writeSettings(m_service.baseUrl(),
            {{QStringLiteral("hasSeenPetPicker"), true},
                {QStringLiteral("ownedDecorations"),
                    QJsonArray {QStringLiteral("newyear-saekdong"), QStringLiteral("newyear-pouch")}},
                {QStringLiteral("wornDecoration"), QStringLiteral("newyear-saekdong")}}));
        QVERIFY(m_app.storeTokens(me.tokens.accessToken, me.tokens.refreshToken, me.tokens.accessExpiresAt));
        QVERIFY2(m_orca.start(orcaStartMs), qPrintable(m_orca.logPath()));
        m_app.setEnvironment(QLatin1String(AtSpi::alwaysOnVariable), QStringLiteral("1"));
        QVERIFY(m_app.start(stepMs));
        QVERIFY2(QTest::qWaitFor([&] { return m_app.petPanel().has_value(); }, stepMs), log().constData());
        QVERIFY(m_app.setPopoverOpen(true));
        m_a11y = std::make_unique<AtSpi>(m_app.process()->processId());
        QVERIFY2(m_a11y->waitForApplication(stepMs), log().constData());
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("오늘의 글리머비 보라"), stepMs),
            qPrintable(m_a11y->dump()));
    }

    void cleanup()
    {
        m_service.clearFaults();
        goHome();
        if (m_friendsHidden)
            setFriendsHidden(false);
    }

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
            QVERIFY2(Orca::anyContains(utterances, name), qPrintable(name + u' ' + Orca::quote(utterances)));
            names << name;
        }
        names.removeDuplicates();
        QVERIFY2(names.size() > 1, qPrintable(names.join(u',')));
    }

    // Entering a page says which page it is, and whose, with its first control; once, not again
    // as the focus moves on inside it.
    void enteringAPageSpeaksItsTitle_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("title");
        QTest::newRow("my profile") << QStringLiteral("내 프로필") << QStringLiteral("내 프로필");
        QTest::newRow("a friend's profile") << QStringLiteral("보라, ") << QStringLiteral("친구 보라");
        QTest::newRow("customize") << QStringLiteral("꾸미기") << QStringLiteral("꾸미기");
        QTest::newRow("today's mate")
            << QStringLiteral("오늘의 글리머비 보라") << QStringLiteral("오늘의 글리머비 보라");
        QTest::newRow("invite") << QStringLiteral("친구 초대") << QStringLiteral("친구 초대");
    }
    void enteringAPageSpeaksItsTitle()
    {
        QFETCH(QString, opener);
        QFETCH(QString, title);
        const auto element = findStartingWith(opener);
        QVERIFY2(
            element && focus(m_a11y->role(*element), m_a11y->name(*element)), qPrintable(m_a11y->dump()));
        const QStringList entered = m_orca.press(QStringLiteral("space"), 1500);
        qInfo().noquote() << "entered" << Orca::quote(entered);
        const auto firstWith = [](const QStringList& utterances, const QString& text) {
            for (qsizetype i = 0; i < utterances.size(); ++i) {
                if (utterances[i].contains(text))
                    return i;
            }
            return qsizetype(-1);
        };
        const qsizetype titled = firstWith(entered, title);
        QVERIFY2(titled >= 0 && titled <= firstWith(entered, QStringLiteral("뒤로")),
            qPrintable(Orca::quote(entered)));
        const QStringList next = m_orca.press(QStringLiteral("Tab"));
        qInfo().noquote() << "next" << Orca::quote(next);
        QVERIFY2(!Orca::anyContains(next, title), qPrintable(Orca::quote(next)));
    }

    // A menu of the panel opens on its first item and closes back onto its button; the panel
    // around it is not announced again either way.
    void aMenuOpensAndClosesWithoutThePanel_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("firstItem");
        QTest::newRow("settings") << QString() << QStringLiteral("설정")
                                  << QStringLiteral("시스템 설정 따르기");
        QTest::newRow("share") << QStringLiteral("오늘의 글리머비 보라") << QStringLiteral("공유하기")
                               << QStringLiteral("이미지 복사");
    }
    void aMenuOpensAndClosesWithoutThePanel()
    {
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QString, firstItem);
        if (!page.isEmpty())
            QVERIFY(pressButton(page));
        QVERIFY2(focus(button, opener), qPrintable(m_a11y->dump()));
        const QStringList opened = m_orca.press(QStringLiteral("space"), 1500);
        qInfo().noquote() << "opened" << Orca::quote(opened);
        const QStringList closed = m_orca.press(QStringLiteral("Escape"), 1500);
        qInfo().noquote() << "closed" << Orca::quote(closed);
        for (const QStringList& said : {opened, closed})
            QVERIFY2(!Orca::anyContains(said, QStringLiteral("frame")), qPrintable(Orca::quote(said)));
        QVERIFY2(Orca::anyContains(opened, firstItem), qPrintable(Orca::quote(opened)));
        // Back on the button, and nothing else: the window and the page it stands in are where
        // they were.
        QVERIFY2(closed == QStringList {opener + QStringLiteral(" push button.")},
            qPrintable(Orca::quote(closed)));
    }

    // The settings menu's options read as options: the appearance's three as one group, titled
    // by their section as the menu opens on the first of them, and each option checked or not.
    void theSettingsMenuReadsItsOptions()
    {
        QVERIFY2(focus(button, QStringLiteral("설정")), qPrintable(m_a11y->dump()));
        QStringList said;
        for (const QString& key :
            {QStringLiteral("space"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down")})
            said << Orca::quote(m_orca.press(key, 1200));
        said << Orca::quote(m_orca.press(QStringLiteral("Escape"), 1200));
        qInfo().noquote() << said.join(u'\n');
        QVERIFY2(said[0].contains(QStringLiteral("화면 모드"))
                && said[0].contains(QStringLiteral("시스템 설정 따르기")),
            qPrintable(said[0]));
        QVERIFY2(said[1].contains(QStringLiteral("라이트")) && said[1].contains(QStringLiteral("not")),
            qPrintable(said[1]));
        QVERIFY2(said[2].contains(QStringLiteral("다크")) && said[2].contains(QStringLiteral("not")),
            qPrintable(said[2]));
        QVERIFY2(
            said[3].contains(QStringLiteral("꾹 받으면 알림")) && said[3].contains(QStringLiteral("checked")),
            qPrintable(said[3]));
    }

    // The status picker opens as the picker, saying the icon chosen now, with the focus on that
    // choice.
    void theStatusPickerOpensAsThePicker()
    {
        QVERIFY2(focus(button, QStringLiteral("상태 아이콘 고르기")), qPrintable(m_a11y->dump()));
        const QStringList opened = m_orca.press(QStringLiteral("space"), 1500);
        qInfo().noquote() << "opened" << Orca::quote(opened);
        QVERIFY2(Orca::anyContains(opened, QStringLiteral("상태 아이콘, 지금 없음"))
                && Orca::anyContains(opened, QStringLiteral("선택 안 함")),
            qPrintable(Orca::quote(opened)));
        // Closed by its choice, the focus back on the badge; opened again on the icon chosen.
        QVERIFY2(pressButton(QStringLiteral("음악")), qPrintable(m_a11y->dump()));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("상태: 음악"), stepMs);
        m_orca.listen(m_orca.mark(), 800, 3000);
        const QStringList again = m_orca.press(QStringLiteral("space"), 1500);
        qInfo().noquote() << "again" << Orca::quote(again);
        QVERIFY2(Orca::anyContains(again, QStringLiteral("상태 아이콘, 지금 음악"))
                && Orca::anyContains(again, QStringLiteral("음악 push button")),
            qPrintable(Orca::quote(again)));
        QVERIFY(pressButton(QStringLiteral("선택 안 함")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("상태 아이콘 고르기"), stepMs);
    }

    // Escape with the status picker open closes the panel; opened again, the focus is on the
    // badge that opened the picker, not on a control that took it as the picker went.
    void escapeFromThePickerReopensOnItsBadge()
    {
        QVERIFY2(focus(button, QStringLiteral("상태 아이콘 고르기")), qPrintable(m_a11y->dump()));
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("선택 안 함"), stepMs);
        QVERIFY(ScreenProbe::key(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.popover().has_value(), stepMs);
        // Opened again at once, the window system may not hand it the keyboard (so it was before
        // too): opened again as a person would, until it has it.
        bool focused = false;
        for (int attempt = 0; attempt < 3 && !focused; ++attempt) {
            QVERIFY(m_app.setPopoverOpen(false) && m_app.setPopoverOpen(true));
            focused = QTest::qWaitFor([&] { return m_a11y->focused().has_value(); }, 3000);
        }
        QVERIFY(focused);
        // Settled: no later focus event moves it on.
        QTest::qWait(1000);
        QCOMPARE(focusedName(), QStringLiteral("상태 아이콘 고르기"));
    }

    // "복사했어요" is said once the copy is made; the title coming back a moment later is no news.
    void aConfirmationEndsQuietly()
    {
        QVERIFY(pressButton(QStringLiteral("내 프로필")));
        const auto copy = focus(button, QStringLiteral("복사"));
        QVERIFY2(copy, qPrintable(m_a11y->dump()));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->states(*copy).contains(QStringLiteral("sensitive")), stepMs);
        const QStringList copied = m_orca.press(QStringLiteral("space"));
        QVERIFY2(Orca::anyContains(copied, QStringLiteral("복사했어요")), qPrintable(Orca::quote(copied)));
        // The title is back within 1.4 s; anything said by then has been logged 3 s later.
        const int mark = m_orca.mark();
        QTRY_COMPARE_WITH_TIMEOUT(m_a11y->name(*copy), QStringLiteral("복사"), stepMs);
        const QStringList after = m_orca.listen(mark, 1000, 3000);
        QVERIFY2(after.isEmpty(), qPrintable(Orca::quote(after)));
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

    // A change on the focused control is spoken as it happens: a confirmation in place of the
    // title, a group folded or unfolded, a slider's value as its text.
    void aChangeOnTheFocusedControlIsSpoken_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("copied") << QStringLiteral("내 프로필") << button << QStringLiteral("복사")
                                << QStringLiteral("space") << QStringLiteral("복사했어요");
        QTest::newRow("unfolded") << QString() << button << QStringLiteral("쉬는 중 2")
                                  << QStringLiteral("space") << QStringLiteral("expanded");
        QTest::newRow("folded") << QString() << button << QStringLiteral("쉬는 중 2")
                                << QStringLiteral("space") << QStringLiteral("collapsed");
        QTest::newRow("sound volume") << QString() << QStringLiteral("slider") << QStringLiteral("소리 크기")
                                      << QStringLiteral("Right") << QStringLiteral("71%");
        QTest::newRow("pet size") << QString() << QStringLiteral("slider") << QStringLiteral("펫 크기")
                                  << QStringLiteral("Right") << QStringLiteral("크게");
        QTest::newRow("squish from today's mate")
            << QStringLiteral("오늘의 글리머비 보라") << button << QStringLiteral("보라에게 꾹 보내기")
            << QStringLiteral("space") << QStringLiteral("꾹 보냈어요");
    }
    void aChangeOnTheFocusedControlIsSpoken()
    {
        QFETCH(QString, page);
        QFETCH(QString, role);
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(QString, spoken);
        if (!page.isEmpty())
            QVERIFY(pressButton(page));
        const auto element = focus(role, control);
        QVERIFY2(element, qPrintable(m_a11y->dump()));
        // The copy button is available once the invite code is known.
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->states(*element).contains(QStringLiteral("sensitive")), stepMs);
        const QStringList utterances = m_orca.press(key);
        QVERIFY2(Orca::anyContains(utterances, spoken), qPrintable(Orca::quote(utterances)));
    }

    // Paging the day history keeps the focus on the arrow; the day it now shows is spoken.
    void aPagedDayIsSpoken()
    {
        QVERIFY(pressButton(QStringLiteral("내 프로필")));
        const auto back = focus(button, QStringLiteral("전날"));
        QVERIFY2(back, qPrintable(m_a11y->dump()));
        const QString before = m_a11y->description(*back);
        const QStringList utterances = m_orca.press(QStringLiteral("space"));
        const QString after = m_a11y->description(*back);
        QVERIFY2(after != before && !after.isEmpty(), qPrintable(after));
        QVERIFY2(Orca::anyContains(utterances, after), qPrintable(after + u' ' + Orca::quote(utterances)));
    }

    // Each move of the decoration carousel speaks the decoration it now shows.
    void eachCarouselMoveIsSpoken()
    {
        const auto carousel = focusCarousel();
        QVERIFY2(carousel, qPrintable(m_a11y->dump()));
        for (const QString& key :
            {QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Left")}) {
            const QString before = m_a11y->name(*carousel);
            const QStringList utterances = m_orca.press(key);
            const QString after = m_a11y->name(*carousel);
            // Where in the row it now is, and the decoration's name when it is another.
            const QString position = m_a11y->description(*carousel);
            QVERIFY2(Orca::anyContains(utterances, position)
                    && (after == before || Orca::anyContains(utterances, after.section(u',', 0, 0))),
                qPrintable(after + u' ' + position + u' ' + Orca::quote(utterances)));
        }
    }

    // The carousel's decoration is said as its stage shows it: the worn one with its badge, and
    // nothing left hanging after a name where the stage shows nothing under it. It opens on the
    // worn decoration; the next one is owned.
    void aDecorationIsSpokenAsTheStageShowsIt_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("notSpoken");
        QTest::newRow("worn") << QString() << QStringLiteral("색동 모자, 착용 중") << QString();
        QTest::newRow("owned") << QStringLiteral("Right") << QStringLiteral("복주머니 핀")
                               << QStringLiteral("복주머니 핀,");
    }
    void aDecorationIsSpokenAsTheStageShowsIt()
    {
        QFETCH(QString, key);
        QFETCH(QString, spoken);
        QFETCH(QString, notSpoken);
        QStringList utterances;
        QVERIFY2(focusCarousel(&utterances), qPrintable(m_a11y->dump()));
        if (!key.isEmpty())
            utterances = m_orca.press(key);
        qInfo().noquote() << Orca::quote(utterances);
        QVERIFY2(Orca::anyContains(utterances, spoken), qPrintable(Orca::quote(utterances)));
        if (!notSpoken.isEmpty())
            QVERIFY2(!Orca::anyContains(utterances, notSpoken), qPrintable(Orca::quote(utterances)));
    }

    // An action that changes the page is answered where the focus lands. A pet chosen by
    // "…로 바꾸기" turns the button into "지금 쓰는 펫이에요" and hands the focus to the chosen kind
    // in the lineup, which says so. "이미지 복사" closes the share menu, and back on "공유하기"
    // the copy is confirmed as "복사" confirms it.
    void theOutcomeIsSpokenWhereTheFocusLands_data()
    {
        QTest::addColumn<QString>("page");
        // A lineup kind looked at first, or none.
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("a pet chosen")
            << QStringLiteral("꾸미기") << QStringLiteral("버터 보기") << QStringLiteral("버터로 바꾸기")
            << QStringList {QStringLiteral("space")} << QStringLiteral("버터 보기")
            << QStringLiteral("지금 쓰는 펫이에요");
        QTest::newRow("an image copied")
            << QStringLiteral("오늘의 글리머비 보라") << QString() << QStringLiteral("공유하기")
            << QStringList {QStringLiteral("space"), QStringLiteral("Return")} << QStringLiteral("공유하기")
            << QStringLiteral("복사했어요");
    }
    void theOutcomeIsSpokenWhereTheFocusLands()
    {
        QFETCH(QString, page);
        QFETCH(QString, look);
        QFETCH(QString, control);
        QFETCH(QStringList, keys);
        QFETCH(QString, landing);
        QFETCH(QString, spoken);
        QVERIFY(pressButton(page));
        if (!look.isEmpty())
            QVERIFY2(pressButton(look), qPrintable(m_a11y->dump()));
        QVERIFY2(focus(button, control), qPrintable(m_a11y->dump()));
        QStringList utterances;
        for (const QString& key : keys)
            utterances = m_orca.press(key, 1500);
        qInfo().noquote() << Orca::quote(utterances);
        QVERIFY2(Orca::anyContains(utterances, spoken), qPrintable(Orca::quote(utterances)));
        // A confirmation stands in the control's name for a moment.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), landing, stepMs);
    }

    // Shift+Tab from the stop after a row reaches the row's pill: the pill is what Orca says last,
    // not the row around it.
    void aBacktabOntoAPillSpeaksThePill_data()
    {
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("row");
        QTest::newRow("squish") << QStringLiteral("보라에게 꾹 보내기") << QStringLiteral("보라, ");
        QTest::newRow("show again") << QStringLiteral("모찌 다시 보기") << QStringLiteral("숨긴 친구 모찌");
    }
    void aBacktabOntoAPillSpeaksThePill()
    {
        QFETCH(QString, pill);
        QFETCH(QString, row);
        unfoldHidden();
        QVERIFY2(focusPill(row, pill), qPrintable(m_a11y->dump()));
        QVERIFY(ScreenProbe::key(QStringLiteral("Tab")));
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() != pill, stepMs);
        m_orca.listen(m_orca.mark(), 800, 3000);
        const QStringList utterances = m_orca.press(QStringLiteral("shift+Tab"));
        QCOMPARE(focusedName(), pill);
        // The last control named is the pill (its description may follow it).
        const auto lastNaming = [&](const QString& name) {
            for (qsizetype i = utterances.size() - 1; i >= 0; --i) {
                if (utterances[i].contains(name))
                    return i;
            }
            return qsizetype(-1);
        };
        QVERIFY2(
            lastNaming(pill) >= 0 && lastNaming(pill) > lastNaming(row), qPrintable(Orca::quote(utterances)));
    }

    // A name set again to what it was is no change: while a key is held down the panel's links
    // send none (they once sent one a second, for the focused control too). Only their own events
    // count: a friend's row is renamed for real as its minutes go by.
    void aHeldKeySendsNoNameChange()
    {
        QVERIFY(focus(button, QStringLiteral("꾸미기")));
        const auto repeated = [&] {
            int lines = 0;
            for (const QString& link : {QStringLiteral("꾸미기"), QStringLiteral("상태 아이콘 고르기")})
                lines += m_orca.logLinesContaining(
                    QStringLiteral("accessible-name for [push button | %1]").arg(link).toUtf8());
            return lines;
        };
        const int before = repeated();
        QVERIFY(
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("shift")})
            == 0);
        // Held for three of the seconds in which the old names came again.
        QTest::qWait(3500);
        QVERIFY(
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("shift")})
            == 0);
        QTest::qWait(1000);
        const int sent = repeated() - before;
        QVERIFY2(sent == 0, qPrintable(QString::number(sent)));
    }

    // A walk by keys through home, a friend's profile (with "친구 끊기" and its cancel), customize
    // (both tabs) and today's mate, with what Orca said after each key: every key is answered.
    // With KERPLIN_ORCA_WALK set, the walk is written to that file.
    void aWalkByKeysIsSpoken()
    {
        QStringList walk;
        int silent = 0;
        const auto key = [&](const QString& keys) {
            const QStringList utterances = m_orca.press(keys, 900, 3000);
            walk << QStringLiteral("%1 -> %2")
                        .arg(keys,
                            utterances.isEmpty() ? QStringLiteral("(nothing)") : Orca::quote(utterances));
            silent += utterances.isEmpty() ? 1 : 0;
        };
        // Tab until the focus is back where it started, or `limit` keys.
        const auto tabThrough = [&](int limit) {
            const QString start = focusedName();
            for (int i = 0; i < limit; ++i) {
                key(QStringLiteral("Tab"));
                if (focusedName() == start)
                    break;
            }
        };
        const auto section
            = [&](const QString& title) { walk << QString() << QStringLiteral("## ") + title; };

        section(QStringLiteral("home"));
        QVERIFY(focus(button, QStringLiteral("내 프로필")));
        tabThrough(30);

        section(QStringLiteral("a friend's profile"));
        const auto row = findStartingWith(QStringLiteral("보라, "));
        QVERIFY(row && focus(button, m_a11y->name(*row)));
        key(QStringLiteral("space"));
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("친구 끊기")), qPrintable(m_a11y->dump()));
        tabThrough(12);
        QVERIFY(focus(button, QStringLiteral("친구 끊기")));
        key(QStringLiteral("space"));
        for (int i = 0; i < 4 && focusedName() != QStringLiteral("취소"); ++i)
            key(QStringLiteral("Tab"));
        if (focusedName() == QStringLiteral("취소"))
            key(QStringLiteral("space"));
        goHome();

        section(QStringLiteral("customize, pet"));
        QVERIFY(focus(button, QStringLiteral("꾸미기")));
        key(QStringLiteral("space"));
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("뒤로")), qPrintable(m_a11y->dump()));
        tabThrough(14);
        section(QStringLiteral("customize, decorations"));
        for (int i = 0; i < 14 && !focusedName().startsWith(QStringLiteral("장식")); ++i)
            key(QStringLiteral("Tab"));
        key(QStringLiteral("space"));
        tabThrough(10);
        for (int i = 0; i < 6 && m_a11y->role(*m_a11y->focused()) != QLatin1String("panel"); ++i)
            key(QStringLiteral("Tab"));
        for (const QString& arrow :
            {QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Left")})
            key(arrow);
        goHome();

        section(QStringLiteral("today's mate"));
        QVERIFY(focus(button, QStringLiteral("오늘의 글리머비 보라")));
        key(QStringLiteral("space"));
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("공유하기")), qPrintable(m_a11y->dump()));
        tabThrough(8);

        qInfo().noquote() << walk.join(u'\n');
        const QString file = qEnvironmentVariable("KERPLIN_ORCA_WALK");
        if (!file.isEmpty()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(walk.join(u'\n').toUtf8() + '\n');
        }
        QVERIFY2(silent == 0, qPrintable(walk.join(u'\n')));
    }

    // A kind pressed in the pet chooser's lineup keeps the focus while the stage shows it; what
    // the stage now says about the kind is spoken.
    void aKindLookedAtIsSpoken()
    {
        QVERIFY(pressButton(QStringLiteral("꾸미기")));
        // The stage's pet, of whichever kind is the user's now (a test above chose one).
        const auto isStagePet
            = [&](const AtSpi::Element& e) { return m_a11y->name(e).endsWith(QStringLiteral(" 눌러 보기")); };
        QVERIFY2(QTest::qWaitFor([&] { return !m_a11y->findAll(isStagePet).isEmpty(); }, stepMs),
            qPrintable(m_a11y->dump()));
        const auto others = m_a11y->findAll([&](const AtSpi::Element& e) {
            const QString name = m_a11y->name(e);
            return m_a11y->role(e) == button && name.endsWith(QStringLiteral(" 보기"))
                && !name.contains(QStringLiteral("눌러"))
                && !m_a11y->states(e).contains(QStringLiteral("selected"));
        });
        QVERIFY2(!others.isEmpty(), qPrintable(m_a11y->dump()));
        QVERIFY(focus(button, m_a11y->name(others.first())));
        const QStringList utterances = m_orca.press(QStringLiteral("space"));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->states(others.first()).contains(QStringLiteral("selected")), stepMs);
        const QString shown = m_a11y->description(others.first());
        QVERIFY2(!shown.isEmpty() && Orca::anyContains(utterances, shown),
            qPrintable(shown + u' ' + Orca::quote(utterances)));
    }

    // The together calendar on a friend's profile, by keys: Tab reaches it, and today's detail is
    // said with it; each arrow says the day it moves to, as the tooltip shows it.
    void theTogetherDaysAreSaidByKeys()
    {
        const auto row = findStartingWith(QStringLiteral("보라, "));
        QVERIFY2(row && m_a11y->doAction(*row, QStringLiteral("Press")), qPrintable(m_a11y->dump()));
        QVERIFY(focus(button, QStringLiteral("보라에게 꾹 보내기")));
        QStringList utterances = m_orca.press(QStringLiteral("Tab"));
        qInfo().noquote() << QStringLiteral("Tab →") << Orca::quote(utterances);
        const auto chart = m_a11y->focused();
        QVERIFY(chart);
        QVERIFY2(m_a11y->name(*chart).startsWith(QStringLiteral("최근 4개월 동안 보라와 함께한 날")),
            qPrintable(m_a11y->name(*chart)));
        QString day = m_a11y->description(*chart);
        QVERIFY2(day.contains(QStringLiteral(" · ")), qPrintable(day));
        QVERIFY2(Orca::anyContains(utterances, m_a11y->name(*chart)) && Orca::anyContains(utterances, day),
            qPrintable(day + u' ' + Orca::quote(utterances)));
        for (const QString& key : {QStringLiteral("Left"), QStringLiteral("Up"), QStringLiteral("Right")}) {
            utterances = m_orca.press(key);
            qInfo().noquote() << key << QStringLiteral("→") << Orca::quote(utterances);
            const QString moved = m_a11y->description(*chart);
            QVERIFY2(moved != day && Orca::anyContains(utterances, moved),
                qPrintable(key + u' ' + moved + u' ' + Orca::quote(utterances)));
            day = moved;
        }
    }

    // A hidden friend shown again by the pill's Space: the friend is spoken where the list now
    // shows them.
    void aFriendShownAgainIsSpoken()
    {
        // The group the friend comes back to shows.
        if (!findStartingWith(QStringLiteral("두부, ")))
            QVERIFY(pressButton(QStringLiteral("쉬는 중 2")));
        unfoldHidden();
        QVERIFY2(focusPill(QStringLiteral("숨긴 친구 모찌"), QStringLiteral("모찌 다시 보기")),
            qPrintable(m_a11y->dump()));
        const QStringList utterances = m_orca.press(QStringLiteral("space"), 1500);
        QVERIFY2(focusedName().startsWith(QStringLiteral("모찌, ")), qPrintable(focusedName()));
        QVERIFY2(Orca::anyContains(utterances, focusedName()), qPrintable(Orca::quote(utterances)));
    }

    // What the page shows in answer to the user's keys is spoken as it appears, on the control
    // the focus is on: a nickname the service refuses, and each refusal of a friend's invite code,
    // on the invite page and on home's card for a user without a friend shown.
    void aRefusalIsSpoken_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("typed");
        // An injected failure: an HTTP status, or -1 for a connection dropped unanswered.
        QTest::addColumn<int>("fault");
        // Return in the field, or the button pressed with Space.
        QTest::addColumn<QString>("submit");
        QTest::addColumn<QString>("spoken");
        const QString invite = QStringLiteral("친구 초대");
        const QString enterCode = QStringLiteral("초대 코드 입력");
        const QString enter = QStringLiteral("Return");
        const QString notFound = QStringLiteral("초대 코드를 찾을 수 없어요");
        QTest::newRow("blank nickname")
            << QStringLiteral("내 프로필") << QStringLiteral("닉네임 수정") << QStringLiteral(" ") << 0
            << enter << QStringLiteral("입력한 값을 확인해 주세요");
        QTest::newRow("unknown code")
            << invite << enterCode << QStringLiteral("NOPE42") << 0 << enter << notFound;
        QTest::newRow("unknown code, by its button")
            << invite << enterCode << QStringLiteral("NOPE42") << 0 << QStringLiteral("확인") << notFound;
        QTest::newRow("own code") << invite << enterCode << QStringLiteral("(own)") << 0 << enter
                                  << QStringLiteral("내 초대 코드로는 친구를 추가할 수 없어요");
        QTest::newRow("offline") << invite << enterCode << QStringLiteral("ABC123") << -1 << enter
                                 << QStringLiteral("인터넷 연결을 확인해 주세요");
        QTest::newRow("service trouble") << invite << enterCode << QStringLiteral("ABC123") << 503 << enter
                                         << QStringLiteral("잠시 뒤에 다시 시도해 주세요");
        QTest::newRow("home without friends")
            << QString() << enterCode << QStringLiteral("NOPE42") << 0 << enter << notFound;
    }
    void aRefusalIsSpoken()
    {
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QString, typed);
        QFETCH(int, fault);
        QFETCH(QString, submit);
        QFETCH(QString, spoken);
        if (page.isEmpty())
            setFriendsHidden(true);
        else
            QVERIFY2(openPage(page), qPrintable(m_a11y->dump()));
        QVERIFY2(focus(button, opener), qPrintable(m_a11y->dump()));
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        QVERIFY2(QTest::qWaitFor([&] { return focusIsOnAField(); }, stepMs), qPrintable(focusedName()));
        QVERIFY(ScreenProbe::key(QStringLiteral("ctrl+a")));
        QVERIFY(ScreenProbe::type(typed == u"(own)" ? m_service.user(m_me)->inviteCode : typed));
        m_orca.listen(m_orca.mark(), 800, 3000);
        const QString joinPath = QStringLiteral("/api/v1/friends");
        if (fault < 0)
            m_service.injectFault(QStringLiteral("POST"), joinPath, Fault::dropConnection());
        else if (fault > 0)
            m_service.injectFault(
                QStringLiteral("POST"), joinPath, Fault::error(fault, QStringLiteral("DOWN")));
        if (submit != u"Return")
            QVERIFY2(focus(button, submit), qPrintable(m_a11y->dump()));
        // Waited for, not listened to for a while: on a busy machine Orca can fall seconds behind.
        const int mark = m_orca.mark();
        QVERIFY(ScreenProbe::key(submit == u"Return" ? submit : QStringLiteral("space")));
        const bool said = m_orca.waitForSpeech(mark, spoken, 2 * stepMs);
        const QStringList utterances = m_orca.listen(mark, 1000, 3000);
        qInfo().noquote() << Orca::quote(utterances);
        QVERIFY2(said, qPrintable(Orca::quote(utterances)));
    }

    // Opening the nickname's editor is heard every time: the field, as the focus arrives in it.
    void theNicknameEditorIsHeardEachTimeItOpens()
    {
        QVERIFY2(openPage(QStringLiteral("내 프로필")), qPrintable(m_a11y->dump()));
        QVERIFY2(focus(button, QStringLiteral("닉네임 수정")), qPrintable(m_a11y->dump()));
        const QString edit = QStringLiteral("닉네임 수정");
        const auto namesTheField = [&](const QString& said) {
            return said.contains(QStringLiteral("닉네임")) && !said.contains(edit);
        };
        QStringList unheard;
        for (int i = 0; i < 10; ++i) {
            int mark = m_orca.mark();
            QVERIFY(ScreenProbe::key(QStringLiteral("space")));
            QVERIFY2(QTest::qWaitFor([&] { return focusIsOnAField(); }, stepMs), qPrintable(focusedName()));
            // Bounded: a silent opening says nothing however long one waits.
            const bool heard = QTest::qWaitFor(
                [&] {
                    const QStringList said = m_orca.spokenSince(mark);
                    return std::any_of(said.begin(), said.end(), namesTheField);
                },
                8000);
            const QStringList opened = m_orca.listen(mark, 800, 1000);
            qInfo().noquote() << i << Orca::quote(opened);
            if (!heard)
                unheard << QString::number(i) + u' ' + Orca::quote(opened);
            // Return with the name as it was closes the editor, back on its button; Orca says the
            // button before the next opening.
            mark = m_orca.mark();
            QVERIFY(ScreenProbe::key(QStringLiteral("Return")));
            QVERIFY2(
                QTest::qWaitFor([&] { return focusedName() == edit; }, stepMs), qPrintable(focusedName()));
            QVERIFY(m_orca.waitForSpeech(mark, edit, stepMs));
            m_orca.listen(mark, 800, 1000);
        }
        QVERIFY2(unheard.isEmpty(), qPrintable(unheard.join(u'\n')));
    }

    // The own invite code is heard by keys, with the button that copies it.
    void theOwnInviteCodeIsHeardByKeys_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("copy");
        QTest::newRow("my profile") << QStringLiteral("내 프로필") << QStringLiteral("복사");
        QTest::newRow("invite page") << QStringLiteral("친구 초대") << QStringLiteral("초대 링크 복사");
    }
    void theOwnInviteCodeIsHeardByKeys()
    {
        QFETCH(QString, page);
        QFETCH(QString, copy);
        QVERIFY2(openPage(page), qPrintable(m_a11y->dump()));
        const QString code = m_service.user(m_me)->inviteCode;
        // Available once the code is known.
        const auto element = m_a11y->waitFor(button, copy);
        QVERIFY2(element, qPrintable(m_a11y->dump()));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->states(*element).contains(QStringLiteral("sensitive")), stepMs);
        const QStringList said = focusSaying(button, copy);
        qInfo().noquote() << Orca::quote(said);
        QVERIFY2(Orca::anyContains(said, code), qPrintable(code + u' ' + Orca::quote(said)));
    }

    // Renewing the code asks once: the question is said as its safe answer takes the focus, not
    // again with each answer.
    void theRenewQuestionIsSaidOnce()
    {
        QVERIFY2(openPage(QStringLiteral("내 프로필")), qPrintable(m_a11y->dump()));
        const QString question = QStringLiteral("새로 만들면 지금 코드는 더 쓸 수 없어요");
        const auto regenerate = m_a11y->waitFor(button, QStringLiteral("새 초대 코드 만들기"));
        QVERIFY2(regenerate, qPrintable(m_a11y->dump()));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->states(*regenerate).contains(QStringLiteral("sensitive")), stepMs);
        QVERIFY(focus(button, QStringLiteral("새 초대 코드 만들기")));
        const QStringList asked = m_orca.press(QStringLiteral("space"));
        qInfo().noquote() << Orca::quote(asked);
        QCOMPARE(focusedName(), QStringLiteral("취소"));
        QVERIFY2(asked.join(u' ').count(question) == 1, qPrintable(Orca::quote(asked)));
        const QStringList next = m_orca.press(QStringLiteral("Tab"));
        qInfo().noquote() << Orca::quote(next);
        QCOMPARE(focusedName(), QStringLiteral("새로 만들기"));
        QVERIFY2(!Orca::anyContains(next, question), qPrintable(Orca::quote(next)));
    }

    // A new code is heard as it replaces the old: the focus comes back to the button that asked
    // for it, which says the code.
    void aNewInviteCodeIsSpoken()
    {
        QVERIFY2(openPage(QStringLiteral("내 프로필")), qPrintable(m_a11y->dump()));
        const QString old = m_service.user(m_me)->inviteCode;
        const auto regenerate = m_a11y->waitFor(button, QStringLiteral("새 초대 코드 만들기"));
        QVERIFY2(regenerate, qPrintable(m_a11y->dump()));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->states(*regenerate).contains(QStringLiteral("sensitive")), stepMs);
        QVERIFY(focus(button, QStringLiteral("새 초대 코드 만들기")));
        m_orca.press(QStringLiteral("space"));
        QVERIFY(focus(button, QStringLiteral("새로 만들기")));
        const int mark = m_orca.mark();
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        QTRY_VERIFY_WITH_TIMEOUT(m_service.user(m_me)->inviteCode != old, stepMs);
        const QString renewed = m_service.user(m_me)->inviteCode;
        const bool heard = m_orca.waitForSpeech(mark, renewed, stepMs);
        const QStringList said = m_orca.listen(mark, 1000, 3000);
        qInfo().noquote() << Orca::quote(said);
        QCOMPARE(focusedName(), QStringLiteral("새 초대 코드 만들기"));
        QVERIFY2(heard, qPrintable(renewed + u' ' + Orca::quote(said)));
    }
};

KERPLIN_TEST(OrcaSpeechTest)
#include "OrcaSpeechTest.moc"
