#include "AppProcess.h"
#include "AtSpi.h"
#include "Orca.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>

using namespace kerplin;
using namespace kerplin::test;
using testservice::TestService;

namespace {

constexpr int stepMs = 15'000;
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
        QVERIFY(pressButton(QStringLiteral("꾸미기")));
        const auto tab = m_a11y->waitFor(QStringLiteral("page tab"), QStringLiteral("장식"));
        QVERIFY2(tab && m_a11y->doAction(*tab, QStringLiteral("Press")), qPrintable(m_a11y->dump()));
        // The carousel is the focusable group among the page's panels.
        QList<AtSpi::Element> carousel;
        QTRY_VERIFY2_WITH_TIMEOUT(!(carousel = m_a11y->findAll([&](const AtSpi::Element& e) {
            return m_a11y->role(e) == QLatin1String("panel")
                && m_a11y->states(e).contains(QStringLiteral("focusable"));
        })).isEmpty(),
            qPrintable(m_a11y->dump()), stepMs);
        QVERIFY(m_a11y->doAction(carousel.first(), QStringLiteral("SetFocus")));
        m_orca.listen(m_orca.mark(), 800, 3000);
        for (const QString& key :
            {QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Left")}) {
            const QString before = m_a11y->name(carousel.first());
            const QStringList utterances = m_orca.press(key);
            const QString after = m_a11y->name(carousel.first());
            // Where in the row it now is, and the decoration's name when it is another.
            const QString position = m_a11y->description(carousel.first());
            QVERIFY2(Orca::anyContains(utterances, position)
                    && (after == before || Orca::anyContains(utterances, after.section(u',', 0, 0))),
                qPrintable(after + u' ' + position + u' ' + Orca::quote(utterances)));
        }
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
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("초코 눌러 보기")), qPrintable(m_a11y->dump()));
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
};

KERPLIN_TEST(OrcaSpeechTest)
#include "OrcaSpeechTest.moc"
