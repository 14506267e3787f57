#include "AppProcess.h"
#include "AtSpi.h"
#include "Fault.h"
#include "KeptPicture.h"
#include "ScreenProbe.h"
#include "TestMain.h"
#include "TestService.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QProcess>

using namespace kerplin;
using namespace kerplin::test;
using testservice::Fault;
using testservice::TestService;

namespace {

// Waits on one step of the application, which shares a busy 2-core machine with the other
// end-to-end programs: a bound that holds there, and costs nothing while the step goes well.
constexpr int stepMs = 30'000;
const QString button = QStringLiteral("push button");
const QString press = QStringLiteral("Press");
const QString keepFriendsHelp = QStringLiteral("끄면 친구가 작업을 시작할 때 잠깐 놀러 왔다 가요");

} // namespace

// The real application over the accessibility bus, as a screen reader and a keyboard reach it:
// every control is named by what it shows or does (the pet of a friend on the desktop too), help
// is told by the control it is about, the current status icon reads as selected, and a control
// that can't be used offers nothing and changes nothing. Run once with accessibility switched on
// while the application runs and once with it on from the start: Qt makes the controls'
// interfaces at different moments in each.
class NamesAndActions : public QObject
{
    Q_OBJECT

public:
    explicit NamesAndActions(bool fromStart)
        : m_fromStart(fromStart)
    { }

private:
    const bool m_fromStart;
    TestService m_service;
    qint64 m_userId = 0;
    ScreenProbe m_screen;
    AppProcess m_app {m_screen, QStringLiteral("names")};
    std::unique_ptr<AtSpi> m_a11y;

    const QByteArray& log() { return m_app.log(); }

    bool pressButton(const QString& name)
    {
        const auto found = m_a11y->waitFor(button, name);
        return found && m_a11y->doAction(*found, press);
    }
    bool back() { return pressButton(QStringLiteral("뒤로")); }
    int squishesSent() const
    {
        return int(m_service.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/friends/{id}/squishes"))
                       .size());
    }
    QString focusedName() const
    {
        const auto element = m_a11y->focused();
        return element ? m_a11y->name(*element) : QString();
    }
    // The focused control after each Tab from the one named `from`, up to `count` of them.
    QStringList tabsFrom(const QString& from, int count)
    {
        QStringList stops;
        const auto start = m_a11y->waitFor(QString(), from);
        if (!start || !m_a11y->doAction(*start, QStringLiteral("SetFocus"))
            || !QTest::qWaitFor([&] { return m_a11y->focused() == start; }, stepMs))
            return {QStringLiteral("(could not focus %1)").arg(from)};
        for (int i = 0; i < count; ++i) {
            const auto before = m_a11y->focused();
            ScreenProbe::key(QStringLiteral("Tab"));
            std::optional<AtSpi::Element> now;
            QTest::qWaitFor([&] { return (now = m_a11y->focused()) && now != before; }, 2000);
            stops << (now ? m_a11y->name(*now) : QStringLiteral("(nothing focused)"));
        }
        return stops;
    }

    // Whether Space on the focused pet of `kind` squashes it wider on the screen, as a press does.
    bool spaceSquashesTheFocusedPet(PetKind kind)
    {
        const auto pet = m_a11y->focused();
        if (!pet)
            return false;
        const QRect rect = m_a11y->extents(*pet);
        const int resting = petpixels::widest(m_screen, rect, kind, 300);
        ScreenProbe::key(QStringLiteral("space"));
        const int pressed = petpixels::widest(m_screen, rect, kind, 1000);
        qInfo().noquote() << QStringLiteral("%1: %2 px at rest, %3 px pressed")
                                 .arg(m_a11y->name(*pet))
                                 .arg(resting)
                                 .arg(pressed);
        return resting > 0 && pressed > resting;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_screen.isOpen(), "needs an X display");
        QVERIFY(m_service.start());
        const TestService::SignedInUser me = m_service.createSignedInUser();
        m_userId = me.userId;
        // 보라 worked beside the user today (today's mate) and works now: her pet stays on the
        // desktop beside the user's.
        // A sherbet, told apart on the screen from the user's own choco.
        const qint64 mate = m_service.createUser({QStringLiteral("보라"), QStringLiteral("SHERBET")});
        QVERIFY(m_service.makeFriends(m_userId, mate));
        m_service.startWorking(m_userId);
        m_service.startWorking(mate);
        m_service.advance(180);
        QVERIFY(m_app.writeSettings(m_service.baseUrl(),
            {{QStringLiteral("hasSeenPetPicker"), true}, {QStringLiteral("keepFriendsNearby"), true},
                {QStringLiteral("soundOn"), false}, {QStringLiteral("soundVolume"), 0.7},
                {QStringLiteral("ownedDecorations"), QJsonArray {QStringLiteral("winter-beanie")}},
                {QStringLiteral("wornDecoration"), QStringLiteral("winter-beanie")}}));
        QVERIFY(m_app.storeTokens(me.tokens.accessToken, me.tokens.refreshToken, me.tokens.accessExpiresAt));
        if (m_fromStart) {
            QVERIFY(AtSpi::enableScreenReader());
            m_app.setEnvironment(QLatin1String(AtSpi::alwaysOnVariable), QStringLiteral("1"));
        }
        QVERIFY(m_app.start(stepMs));
        QVERIFY2(QTest::qWaitFor([&] { return m_app.petPanel().has_value(); }, stepMs), log().constData());
        // The home page is built before a screen reader comes, when it comes later.
        QVERIFY(m_app.setPopoverOpen(true));
        QTest::qWait(1000);
        if (!m_fromStart)
            QVERIFY(AtSpi::enableScreenReader());
        m_a11y = std::make_unique<AtSpi>(m_app.process()->processId());
        QVERIFY2(m_a11y->waitForApplication(stepMs), log().constData());
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("오늘의 글리머비 보라"), stepMs),
            qPrintable(m_a11y->dump()));
    }

    void cleanupTestCase()
    {
        m_app.kill();
        m_app.clearKeyring();
    }

    // With "만질 때 소리" off, "소리 크기" is unavailable: it offers no action, and neither a step
    // nor a value set by a screen reader changes the stored volume. Turned on, it steps again.
    void anUnavailableSliderChangesNothing()
    {
        const auto volume = m_a11y->waitFor(QStringLiteral("slider"), QStringLiteral("소리 크기"));
        QVERIFY2(volume, qPrintable(m_a11y->dump()));
        const auto stored
            = [&] { return m_app.settings().value(QStringLiteral("soundVolume")).toDouble(0.7); };
        QVERIFY(!m_a11y->states(*volume).contains(QStringLiteral("sensitive")));
        QCOMPARE(m_a11y->actions(*volume), QStringList());
        QVERIFY(!m_a11y->doAction(*volume, QStringLiteral("Increase")));
        m_a11y->setValue(*volume, 100);
        QTest::qWait(1500);
        QCOMPARE(stored(), 0.7);

        const auto sound = m_a11y->waitFor(QStringLiteral("check box"), QStringLiteral("만질 때 소리"));
        QVERIFY(sound && m_a11y->doAction(*sound, QStringLiteral("Toggle")));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->states(*volume).contains(QStringLiteral("sensitive")), stepMs);
        QVERIFY2(m_a11y->doAction(*volume, QStringLiteral("Increase")),
            qPrintable(m_a11y->actions(*volume).join(u',')));
        QTRY_VERIFY_WITH_TIMEOUT(stored() > 0.7, stepMs);
        QVERIFY(m_a11y->doAction(*sound, QStringLiteral("Toggle")));
        QTRY_VERIFY_WITH_TIMEOUT(!m_a11y->states(*volume).contains(QStringLiteral("sensitive")), stepMs);
    }

    // "작업 중인 친구 곁에 두기" tells its help itself, where the keyboard stops.
    void theSwitchTellsItsHelp()
    {
        const auto keep
            = m_a11y->waitFor(QStringLiteral("check box"), QStringLiteral("작업 중인 친구 곁에 두기"));
        QVERIFY2(keep, qPrintable(m_a11y->dump()));
        QCOMPARE(m_a11y->description(*keep), keepFriendsHelp);
    }

    // The status tray shows the current icon as selected, and only it.
    void theCurrentStatusIconIsSelected()
    {
        QVERIFY2(pressButton(QStringLiteral("상태 아이콘 고르기")), qPrintable(m_a11y->dump()));
        QVERIFY2(pressButton(QStringLiteral("음악")), qPrintable(m_a11y->dump()));
        QVERIFY2(pressButton(QStringLiteral("상태: 음악")), qPrintable(m_a11y->dump()));
        const auto music = m_a11y->waitFor(button, QStringLiteral("음악"));
        const auto code = m_a11y->waitFor(button, QStringLiteral("코딩"));
        QVERIFY2(music && code, qPrintable(m_a11y->dump()));
        QVERIFY2(m_a11y->states(*music).contains(QStringLiteral("selected")),
            qPrintable(m_a11y->states(*music).join(u',')));
        QVERIFY(m_a11y->states(*code).contains(QStringLiteral("selectable")));
        QVERIFY(!m_a11y->states(*code).contains(QStringLiteral("selected")));
        QVERIFY(pressButton(QStringLiteral("음악")));
        QVERIFY(m_a11y->waitFor(button, QStringLiteral("상태: 음악")));
    }

    // The invite page's submit button is named by its title, "확인" and then "확인 중…" while the
    // code is being checked.
    void theInviteSubmitIsNamedByItsTitle()
    {
        QVERIFY(pressButton(QStringLiteral("친구 초대")));
        QVERIFY2(pressButton(QStringLiteral("초대 코드 입력")), qPrintable(m_a11y->dump()));
        const auto submit = m_a11y->waitFor(button, QStringLiteral("확인"));
        QVERIFY2(submit, qPrintable(m_a11y->dump()));
        const auto field = m_a11y->waitFor(QString(), QStringLiteral("친구에게 받은 코드"));
        QVERIFY(field && m_a11y->doAction(*field, QStringLiteral("SetFocus")));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->focused() == field, stepMs);
        m_service.injectFault(
            QStringLiteral("POST"), QStringLiteral("/api/v1/friends"), Fault::delay(3000).only(1));
        QVERIFY(ScreenProbe::type(QStringLiteral("NOPE1234")));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->actions(*submit).contains(press), stepMs);
        QVERIFY(ScreenProbe::key(QStringLiteral("Return")));
        QTRY_COMPARE_WITH_TIMEOUT(m_a11y->name(*submit), QStringLiteral("확인 중…"), stepMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_a11y->name(*submit), QStringLiteral("확인"), stepMs);
        QVERIFY(back());
    }

    // The decorations' wear button is named by its title as it changes.
    void theWearButtonIsNamedByItsTitle()
    {
        QVERIFY(pressButton(QStringLiteral("꾸미기")));
        const auto tab = m_a11y->waitFor(QStringLiteral("page tab"), QStringLiteral("장식"));
        QVERIFY2(tab && m_a11y->doAction(*tab, press), qPrintable(m_a11y->dump()));
        QVERIFY2(pressButton(QStringLiteral("해제하기")), qPrintable(m_a11y->dump()));
        QVERIFY2(m_a11y->waitFor(button, QStringLiteral("착용하기")), qPrintable(m_a11y->dump()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.settings().contains(QStringLiteral("wornDecoration"))
                || m_app.settings().value(QStringLiteral("wornDecoration")).isNull(),
            stepMs);
        QVERIFY(pressButton(QStringLiteral("착용하기")));
        QVERIFY(m_a11y->waitFor(button, QStringLiteral("해제하기")));
        QVERIFY(back());
    }

    // A friend's pet on the desktop is named by what its press does, as today's mate's pet is,
    // and the press sends that friend a squish.
    void aFriendsPetOnTheDesktopIsNamed()
    {
        QVERIFY(m_app.setPopoverOpen(false));
        const auto pet = m_a11y->waitFor(button, QStringLiteral("보라에게 꾹 보내기"), stepMs);
        QVERIFY2(pet, qPrintable(m_a11y->dump()));
        const int before = squishesSent();
        QVERIFY(m_a11y->doAction(*pet, press));
        QTRY_COMPARE_WITH_TIMEOUT(squishesSent(), before + 1, stepMs);
        QVERIFY(m_app.setPopoverOpen(true));
        QVERIFY(m_a11y->waitFor(button, QStringLiteral("오늘의 글리머비 보라"), stepMs));
    }

    // Today's mate's pet, the page's one action, is a Tab stop between the back button and the
    // share button, and Space presses it.
    void theMatesPetIsATabStop()
    {
        if (!m_fromStart)
            QSKIP("keys are pressed in the session where accessibility is on from the start");
        QVERIFY(pressButton(QStringLiteral("오늘의 글리머비 보라")));
        const QStringList stops = tabsFrom(QStringLiteral("뒤로"), 2);
        QCOMPARE(stops, QStringList({QStringLiteral("보라에게 꾹 보내기"), QStringLiteral("공유하기")}));
        QVERIFY(ScreenProbe::key(QStringLiteral("shift+Tab")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("보라에게 꾹 보내기"), stepMs);
        if (const auto popover = m_app.popover())
            keepPicture(m_screen.grab(popover->rect), QStringLiteral("mate-pet-focused"));
        // Space squashes it as a press does (the squish itself waits out the cooldown of the one
        // the desktop pet sent).
        QVERIFY(spaceSquashesTheFocusedPet(PetKind::sherbet));
        QVERIFY(back());
    }

    // The customize page's pet is a Tab stop after the back button, and Space squashes it.
    void theChoosersPetIsATabStop()
    {
        if (!m_fromStart)
            QSKIP("keys are pressed in the session where accessibility is on from the start");
        QVERIFY(pressButton(QStringLiteral("꾸미기")));
        const auto petTab = m_a11y->waitFor(QStringLiteral("page tab"), QStringLiteral("펫"));
        QVERIFY2(petTab && m_a11y->doAction(*petTab, press), qPrintable(m_a11y->dump()));
        const QString pet = QStringLiteral("초코 눌러 보기");
        const QStringList stops = tabsFrom(QStringLiteral("뒤로"), 6);
        qInfo().noquote() << "customize, Tab from 뒤로:" << stops.join(QStringLiteral(" | "));
        const int at = int(stops.indexOf(pet));
        QVERIFY2(at >= 0, qPrintable(stops.join(u'\n')));
        QCOMPARE(tabsFrom(QStringLiteral("뒤로"), at + 1).last(), pet);
        QVERIFY(spaceSquashesTheFocusedPet(PetKind::choco));
        QVERIFY(back());
    }

    // The gear's and the share button's menus, opened by a key, are named by their button and
    // open with their first item current.
    void aMenuOpenedByAKeyStartsOnItsFirstItem_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("first");
        QTest::newRow("gear") << QString() << QStringLiteral("설정") << QString();
        QTest::newRow("share") << QStringLiteral("오늘의 글리머비 보라") << QStringLiteral("공유하기")
                               << QStringLiteral("이미지 복사");
    }
    void aMenuOpenedByAKeyStartsOnItsFirstItem()
    {
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QString, first);
        if (!m_fromStart)
            QSKIP("keys are pressed in the session where accessibility is on from the start");
        if (!page.isEmpty())
            QVERIFY(pressButton(page));
        QVERIFY(m_a11y->listenForState(QStringLiteral("showing")));
        const auto control = m_a11y->waitFor(button, opener);
        QVERIFY2(
            control && m_a11y->doAction(*control, QStringLiteral("SetFocus")), qPrintable(m_a11y->dump()));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->focused() == control, stepMs);
        m_a11y->forgetEvents();
        QVERIFY(ScreenProbe::key(QStringLiteral("space")));
        std::optional<AtSpi::Element> menu;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const AtSpi::Element& shown : m_a11y->stateCameOn(QStringLiteral("showing"))) {
                    if (m_a11y->role(shown) == QLatin1String("popup menu"))
                        menu = shown;
                }
                return menu.has_value();
            }(),
            stepMs);
        QCOMPARE(m_a11y->name(*menu), opener);
        // The first item that can be chosen: a section's title is a separator.
        std::optional<AtSpi::Element> item;
        for (const AtSpi::Element& child : m_a11y->children(*menu)) {
            if (m_a11y->role(child) != QLatin1String("separator")) {
                item = child;
                break;
            }
        }
        QVERIFY(item);
        if (!first.isEmpty())
            QCOMPARE(m_a11y->name(*item), first);
        QTRY_VERIFY2_WITH_TIMEOUT(m_a11y->states(*item).contains(QStringLiteral("focused")),
            qPrintable(m_a11y->states(*item).join(u',')), stepMs);
        QVERIFY(ScreenProbe::key(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->focused() == control, stepMs);
        if (!page.isEmpty())
            QVERIFY(back());
    }

    // Names say what a person would read aloud: the panel's window is called as the application
    // calls itself, and a link's arrow is not read ("꾸미기 ›" on home and on the own profile).
    void namesAreWhatAPersonReadsAloud()
    {
        QVERIFY2(m_a11y->find(QStringLiteral("frame"), QStringLiteral("포르미")), qPrintable(m_a11y->dump()));
        for (const QString& page : {QString(), QStringLiteral("내 프로필")}) {
            if (!page.isEmpty())
                QVERIFY(pressButton(page));
            QVERIFY2(m_a11y->waitFor(button, QStringLiteral("꾸미기")), qPrintable(m_a11y->dump()));
            QVERIFY2(!m_a11y->find(button, QStringLiteral("꾸미기 ›")), qPrintable(m_a11y->dump()));
        }
        QVERIFY(back());
    }

    // A text field answers every question about a piece of its text, also the word at its very
    // end, which once froze the application for good. Last: a frozen application fails the rest.
    void aFieldAnswersEveryQuestionAboutItsText()
    {
        QVERIFY(pressButton(QStringLiteral("친구 초대")));
        QVERIFY2(pressButton(QStringLiteral("초대 코드 입력")), qPrintable(m_a11y->dump()));
        const auto field = m_a11y->waitFor(QString(), QStringLiteral("친구에게 받은 코드"));
        QVERIFY(field && m_a11y->doAction(*field, QStringLiteral("SetFocus")));
        QTRY_VERIFY_WITH_TIMEOUT(m_a11y->focused() == field, stepMs);
        QVERIFY(ScreenProbe::type(QStringLiteral("AB CD")));
        QTRY_COMPARE_WITH_TIMEOUT(m_a11y->characterCount(*field), std::optional<int>(5), stepMs);
        for (uint boundary = 0; boundary <= 6; ++boundary) {
            for (int offset : {0, 3, 5}) {
                const auto piece = m_a11y->textAtOffset(*field, offset, boundary);
                QVERIFY2(
                    piece, qPrintable(QStringLiteral("boundary %1, offset %2").arg(boundary).arg(offset)));
                QVERIFY(piece->start <= piece->end && piece->end <= 5);
            }
        }
        QVERIFY(back());
    }
};

class NamesWithAccessibilityLaterTest : public NamesAndActions
{
    Q_OBJECT
public:
    NamesWithAccessibilityLaterTest()
        : NamesAndActions(false)
    { }
};

class NamesWithAccessibilityOnStartTest : public NamesAndActions
{
    Q_OBJECT
public:
    NamesWithAccessibilityOnStartTest()
        : NamesAndActions(true)
    { }
};

// Run in the order of their names, switched on later first: once the accessibility bus runs in
// the session, it is on from the start for every later application.
KERPLIN_TEST(NamesWithAccessibilityLaterTest)
KERPLIN_TEST(NamesWithAccessibilityOnStartTest)
#include "NamesAndActionsTest.moc"
