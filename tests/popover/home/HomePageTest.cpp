/*
 * Drives the home page through real mouse and keyboard events, accessibility actions and virtual
 * time, and checks what it shows, what it stores and what it asks its owner to do. Most tests
 * build a HomePageFixture, which owns the state, the friends store, the scheduler and the lists
 * that record navigation, sounds and opened links. The page is then laid out alone (makePage),
 * placed in a popover root (homeInRoot, bleedingHomeIn) or shown in a whole active panel
 * (HomeInPanel). Animation time moves only when a test calls the fixture's scheduler, so a check
 * after a click sees a fixed point of the spring. Picture tests grab widgets or the screen, keep
 * the images, and count pixels near palette colours resolved for the appearance under test.
 */
#include "popover/home/HomePage.h"

#include "ActivePanel.h"
#include "FocusWalk.h"
#include "HomePageFixture.h"
#include "KeptPicture.h"
#include "MenuHighlight.h"
#include "PixelText.h"
#include "PopoverFixture.h"
#include "RingCheck.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "base/DefaultsStore.h"
#include "customize/GlimmerbyEntry.h"
#include "friends/views/EmptyFriendsCard.h"
#include "friends/views/FoldToggle.h"
#include "friends/views/FriendRow.h"
#include "friends/views/FriendsInviteButton.h"
#include "friends/views/FriendsSection.h"
#include "friends/views/HiddenFriendRow.h"
#include "friends/views/InviteActions.h"
#include "friends/views/ScrollIndicator.h"
#include "friends/views/SectionTitle.h"
#include "pet/PetSpriteView.h"
#include "popover/home/AvatarButton.h"
#include "popover/home/CustomizeLink.h"
#include "popover/home/HomeHeader.h"
#include "popover/home/SettingsMenu.h"
#include "popover/home/SettingsMenuButton.h"
#include "popover/home/SettingsRows.h"
#include "popover/home/SettingsSlider.h"
#include "popover/home/StatusBadgeButton.h"
#include "popover/home/StatusTrayOverlay.h"
#include "popover/panel/PopoverPanel.h"
#include "ui/FocusRing.h"
#include "ui/FocusRingShape.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/MenuMarkStyle.h"
#include "ui/Palette.h"
#include "ui/PetSwitch.h"
#include "ui/PlainTextButton.h"
#include "ui/StatusBadge.h"
#include "ui/StatusTray.h"
#include "ui/StatusTrayButton.h"
#include "ui/WrappedText.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

// Lets QTest::addColumn<Appearance> and QFETCH carry the enum through the data rows of the
// appearance-driven tests below.
Q_DECLARE_METATYPE(Appearance)

namespace {
// A left click at `at`, or at the widget's centre when `at` is null. QPoint(0, 0) is also null, so
// this helper cannot click a widget's exact top-left pixel: such a request lands on the centre
// instead.
void click(QWidget* widget, QPoint at = {})
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    // Runs pending events after the click, so reactions that go through the event loop have
    // happened before the caller checks the page or the state.
    QCoreApplication::processEvents();
}

// How far `at` has come from `from` towards `to` in `area`: 0 where it still shows `from`, 1 where
// it shows `to`, averaged over the pixels that differ clearly between the two.
double shareOfTheWay(const QImage& from, const QImage& to, const QImage& at, const QRect& area)
{
    // Sum of per-pixel progress and the count of pixels that took part; the result is their mean.
    double sum = 0;
    int n = 0;
    // QRect's bottom() and right() are inclusive (top + height - 1), so the <= bounds visit
    // exactly the pixels of `area`.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor a = from.pixelColor(x, y), b = to.pixelColor(x, y), c = at.pixelColor(x, y);
            // One row per colour channel, each holding the channel's value in `from`, `to` and
            // `at`, in that order, so a row unpacks as start, end and now.
            const std::array<std::array<int, 3>, 3> channels {{{a.red(), b.red(), c.red()},
                {a.green(), b.green(), c.green()}, {a.blue(), b.blue(), c.blue()}}};
            // Chooses the channel in which `from` and `to` differ most; only that channel measures
            // this pixel, so a pixel that changes mostly in blue is judged by blue alone and the
            // other channels' small shifts don't dilute it.
            const auto widest = std::max_element(channels.begin(), channels.end(),
                [](const auto& l, const auto& r) { return std::abs(l[1] - l[0]) < std::abs(r[1] - r[0]); });
            const auto& [start, end, now] = *widest;
            // Pixels whose widest channel changes by less than 48 are left out, so near-identical
            // pixels and soft edges don't enter the mean; this also keeps the division below from
            // ever being by zero.
            if (std::abs(end - start) < 48)
                continue;
            // Worked example: start 20, end 220, now 120 gives (120 - 20) / 200 = 0.5. The share
            // is not clamped, so a picture beyond either end yields a value below 0 or above 1 and
            // moves the mean accordingly.
            sum += double(now - start) / (end - start);
            ++n;
        }
    // -1 when no pixel in `area` differs clearly between `from` and `to`, which is distinguishable
    // from a measured 0.
    return n > 0 ? sum / n : -1;
}

} // namespace

// The home page with real clicks in virtual time: the header, the badge and its tray, the
// settings rows and the menu, the navigation it asks for, and its looks.
class HomePageTest : public QObject
{
    Q_OBJECT

    // A new home page in the popover's root on screen, in `appearance`, laid out at its height.
    static std::unique_ptr<PopoverView> homeInRoot(
        HomePageFixture& f, PopoverFixture& popover, Appearance appearance, HomePage*& page)
    {
        // The test's Appearance maps to a forced light or dark mode, never to the system mode, and
        // is set on the popover fixture before the root is made.
        popover.appearance.setMode(
            appearance == Appearance::dark ? AppearanceMode::dark : AppearanceMode::light);
        // The returned pointer owns the root; the page created next is handed back through the
        // `page` reference.
        std::unique_ptr<PopoverView> root(popover.makeRoot());
        page = f.newPage();
        root->setPage(PopoverPage::home, page);
        // Showing and running events first lets the page lay itself out, so idealHeight below
        // reflects the page's real content; the root then gets the popover's frame width and
        // exactly that height.
        root->show();
        QCoreApplication::processEvents();
        root->resize(PopoverView::frameWidth, root->idealHeight());
        return root;
    }

    // A new home page in `root`, its friends list reaching beyond the column as in the popover.
    static HomePage* bleedingHomeIn(HomePageFixture& f, PopoverView* root)
    {
        // Same as homeInRoot's page set-up, but the page is marked to bleed by
        // FriendsSection::bleed before it enters the root, so the friends list may reach past the
        // column as it does in the application.
        auto* page = f.newPage();
        PopoverView::setBleed(page, FriendsSection::bleed);
        root->setPage(PopoverPage::home, page);
        return page;
    }

    // A home page with its name, friends, a mate and a status, its list bleeding as in the
    // popover, in the panel the application shows, active, in `appearance`.
    struct HomeInPanel
    {
        // Needs the sample friends (f is built with true) because the mate is friends().at(1): the
        // sample list must hold at least two friends.
        explicit HomeInPanel(Appearance appearance)
        {
            f.state().nickname = QStringLiteral("말랑이");
            f.state().statusIcon = StatusIcon::code;
            f.store->mate = f.store->friends().at(1);
            popover.appearance.setMode(
                appearance == Appearance::dark ? AppearanceMode::dark : AppearanceMode::light);
            PopoverView* root = nullptr;
            // The panel builds its content through this factory, which stores the root and the
            // page in the captured locals; showActive dereferences `root`, so the factory must
            // have run by the time the panel is constructed.
            panel = std::make_unique<PopoverPanel>([&](QWidget* parent) {
                root = popover.makeRoot(parent);
                page = bleedingHomeIn(f, root);
                return root;
            });
            // Kept rather than verified here so each test can QVERIFY it in its own body.
            active = showActive(*panel, *root);
        }
        // Declared before panel, so the fixture and the popover fixture are built before the
        // constructor body runs and are destroyed after the panel and the widgets it owns.
        HomePageFixture f {true};
        PopoverFixture popover {true};
        HomePage* page = nullptr;
        std::unique_ptr<PopoverPanel> panel;
        bool active = false;
    };

private Q_SLOTS:
    void theHeaderShowsTheUserAndToday()
    {
        HomePageFixture f;
        // 3600 + 5 * 60 = 3900 seconds, one hour and five minutes, which the header writes as
        // hours and minutes in the expected text.
        f.state().day.todaySeconds = 3600 + 5 * 60;
        // No new decoration, so the customize link has no dot and its accessible name is the plain
        // one checked below.
        f.state().hasNewDecoration = false;
        HomePage& page = f.makePage();
        HomeHeader* header = page.header();
        QVERIFY(header->chooseNickname()->isVisible());
        QCOMPARE(header->chooseNickname()->text(), QStringLiteral("닉네임 정하기"));
        QVERIFY(!header->nickname()->isVisible());
        QCOMPARE(header->today()->text(), QStringLiteral("오늘 1시간 5분 함께했어요"));
        // No friends: no line about this week's days.
        QVERIFY(!header->week()->isVisible());
        QCOMPARE(header->customize()->accessibleName(), QStringLiteral("꾸미기"));
        // With no friends and the default state, the avatar's pet stands still in its normal
        // expression at 64 by 64.
        QCOMPARE(header->avatar()->pet()->look().expression, PetExpression::normal);
        QVERIFY(header->avatar()->pet()->look().still);
        QCOMPARE(header->avatar()->pet()->size(), QSize(64, 64));

        f.state().nickname = QStringLiteral("말랑이");
        f.state().hasNewDecoration = true;
        f.state().status = ActivityStatus::away;
        f.state().petKind = PetKind::sherbet;
        // One working friend is enough for the week line to appear; away status changes the pet's
        // expression below.
        f.store->friends = QList<Friend> {homeFriend(QStringLiteral("7"), QStringLiteral("두부"), true)};
        // Relays the page at the fixture's width, since the header's lines change and the page's
        // height for the width may change with them.
        f.settle();
        QVERIFY(header->nickname()->isVisible());
        QCOMPARE(header->nickname()->text(), QStringLiteral("말랑이"));
        QVERIFY(!header->chooseNickname()->isVisible());
        QVERIFY(header->customize()->showsDot());
        QCOMPARE(header->customize()->accessibleName(), QStringLiteral("꾸미기, 새 장식 있음"));
        QVERIFY(header->week()->isVisible());
        // The expected text is built from the store's own togetherDaysThisWeek, so this checks the
        // wording and that the header uses the store's count, not any particular number of days.
        QCOMPARE(header->week()->text(),
            QStringLiteral("이번 주 친구와 %1일").arg(f.store->togetherDaysThisWeek()));
        QCOMPARE(header->avatar()->pet()->look().kind, PetKind::sherbet);
        QCOMPARE(header->avatar()->pet()->look().expression, PetExpression::sleepy);
    }

    void theHeaderAndRowsOpenTheirPages()
    {
        HomePageFixture f;
        f.store->friends = QList<Friend> {homeFriend(QStringLiteral("7"), QStringLiteral("두부"), true),
            homeFriend(QStringLiteral("8"), QStringLiteral("모찌"), false)};
        f.store->mate = f.store->friends().first();
        HomePage& page = f.makePage();
        // Five clicks in order: the avatar and the nickname chooser both ask for the profile, the
        // link for customize, the mate row for glimmerby and the friend's row for that friend's
        // profile, as the expected list below spells out.
        click(page.header()->avatar());
        click(page.header()->chooseNickname());
        click(page.header()->customize());
        QVERIFY(page.mateRow());
        QCOMPARE(page.mateRow()->mate().id, QStringLiteral("7"));
        click(page.mateRow());
        // The row is clicked at (40, 20), a point inside it rather than its centre.
        click(page.friendsSection()->row(QStringLiteral("7")), QPoint(40, 20));
        QCOMPARE(f.navigated, (QStringList {"profile", "profile", "customize", "glimmerby", "friend:7"}));

        // Without a mate the row goes.
        f.store->mate = std::nullopt;
        // Settling after clearing the mate lets the page rebuild; mateRow() then returns null
        // rather than a hidden row.
        f.settle();
        QVERIFY(!page.mateRow());
    }

    void givenRoomTheFriendsListReachesBeyondTheColumn_data()
    {
        // Each row gives the page width and the inset expected for the header and the settings on
        // either side of the friends list.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("inset");
        QTest::newRow("the column") << 324 << 0;
        // 340 = 324 + 2 * 8: the extra width goes to the bleed, leaving the header and settings at
        // 324 wide, 8 in from each edge.
        QTest::newRow("the column and the bleed") << 340 << 8;
    }

    void givenRoomTheFriendsListReachesBeyondTheColumn()
    {
        QFETCH(int, width);
        QFETCH(int, inset);
        HomePageFixture f(true);
        HomePage& page = f.makePage();
        // Overrides the fixture's 324 width with the row's width and lays the page out at its
        // height for it.
        page.resize(width, page.heightForWidth(width));
        page.layout()->activate();
        QCOMPARE(page.friendsSection()->geometry().left(), 0);
        // The friends section spans the whole width in both rows: at 340 it reaches 8 beyond the
        // column on each side.
        QCOMPARE(page.friendsSection()->width(), width);
        for (QWidget* block :
            {static_cast<QWidget*>(page.header()), static_cast<QWidget*>(page.settings())}) {
            QCOMPARE(block->geometry().left(), inset);
            QCOMPARE(block->width(), width - 2 * inset);
        }
        // QRect::right() is inclusive, so the gear's last pixel sits at width - inset - 1: 339 for
        // the column alone, 331 with the bleed.
        QCOMPARE(page.menuButton()->geometry().right(), width - inset - 1);
        // Only the bleed row keeps a picture.
        if (width == 340)
            kerplin::test::keepPicture(page.grab().toImage(), QStringLiteral("home-bleed-light"));
    }

    void theTrayClosesWhenThePageHides()
    {
        HomePageFixture f;
        HomePage& page = f.makePage();
        click(page.badgeButton());
        QVERIFY(page.isTrayOpen());
        page.hide();
        // Hiding the page closes the tray by itself, without a click on the badge or a status
        // change.
        QVERIFY(!page.isTrayOpen());
        // isVisibleTo(&page) rather than isVisible(): the page itself is hidden now, so
        // isVisible() would be false regardless of the overlay's own state.
        QVERIFY(!page.trayOverlay()->isVisibleTo(&page));
    }

    void theBadgeShowsOnlyWhileWorking()
    {
        HomePageFixture f;
        f.state().statusIcon = StatusIcon::music;
        HomePage& page = f.makePage();
        StatusBadgeButton* badge = page.badgeButton();
        QVERIFY(badge->isVisible());
        // A working status with a chosen icon shows the badge with that icon; its accessible name
        // names the icon and its tooltip tells what it does.
        QCOMPARE(badge->badge()->icon(), std::optional(StatusIcon::music));
        QCOMPARE(badge->accessibleName(), QStringLiteral("상태: 음악"));
        QCOMPARE(badge->toolTip(), QStringLiteral("상태 아이콘 고르기"));
        // Over the pet's bottom-trailing corner, moved by (9, 9).
        AvatarButton* avatar = page.header()->avatar();
        const QPoint corner = avatar->mapTo(&page, QPoint(avatar->width(), avatar->height()));
        // bottomRight() is inclusive, so +1 gives the badge's outer corner, compared with the
        // avatar's outer corner (its width and height, mapped into the page) moved by (9, 9).
        QCOMPARE(badge->geometry().bottomRight() + QPoint(1, 1), corner + QPoint(9, 9));

        // Both non-working statuses hide the badge, each after a settle.
        for (ActivityStatus status : {ActivityStatus::resting, ActivityStatus::away}) {
            f.state().status = status;
            f.settle();
            QVERIFY(!badge->isVisible());
        }
        f.state().status = ActivityStatus::working;
        // Back to working with no icon: the badge shows again and its accessible name falls back
        // to the tooltip's wording, since there is no icon to name.
        f.state().statusIcon = std::nullopt;
        f.settle();
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->accessibleName(), QStringLiteral("상태 아이콘 고르기"));
    }

    void theBadgeOpensTheTrayUnderItAndAChoiceClosesIt()
    {
        HomePageFixture f;
        HomePage& page = f.makePage();
        // Counts trayOpenChanged so the test can tell that opening signals once.
        QSignalSpy changes(&page, &HomePage::trayOpenChanged);
        StatusTrayOverlay* overlay = page.trayOverlay();
        QVERIFY(!overlay->isVisible());

        click(page.badgeButton());
        QVERIFY(page.isTrayOpen());
        QVERIFY(overlay->isVisible());
        QVERIFY(page.badgeButton()->badge()->isHighlighted());
        QCOMPARE(changes.size(), 1);
        // The tray grows out of its caret with the spring and settles.
        QCOMPARE(overlay->trayOpacity(), 0.0);
        QCOMPARE(overlay->trayScale(), 0.9);
        // 100 ms of virtual time: partly faded in, still smaller than full size, and drawn through
        // a graphics effect while in motion.
        f.signIn.scheduler.advance(100ms);
        QVERIFY(overlay->trayOpacity() > 0.3 && overlay->trayScale() < 1.0);
        QVERIFY(overlay->tray()->graphicsEffect());
        // A second more settles the spring: progress reaches 1 and the effect is removed, so the
        // settled tray draws without it.
        f.signIn.scheduler.advance(1s);
        QCOMPARE(overlay->progress(), 1.0);
        QVERIFY(!overlay->tray()->graphicsEffect());
        QVERIFY(!overlay->isAnimating());
        // Its frame 90 below the page's top, its caret under the badge's centre.
        StatusTray* tray = overlay->tray();
        const QRect frame = tray->frameRect().translated(tray->mapTo(&page, QPoint(0, 0)));
        // The tray's frame, mapped into page coordinates, starts 90 below the page's top.
        QCOMPARE(frame.top(), 90);
        // The caret sits 68 from the frame's left. QRect::center() rounds down over the inclusive
        // right edge, hence the +1 on the badge's centre.
        QCOMPARE(frame.left() + 68, page.badgeButton()->geometry().center().x() + 1);

        // Choosing an icon writes it to the state and closes the tray at once, before the closing
        // fade has run.
        click(tray->button(StatusIcon::code));
        QCOMPARE(f.state().statusIcon(), std::optional(StatusIcon::code));
        QVERIFY(!page.isTrayOpen());
        // Closing lets the page take presses at once and leaves the screen once faded.
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        f.signIn.scheduler.advance(1s);
        QVERIFY(!overlay->isVisible());
        f.settle();
        QCOMPARE(page.badgeButton()->badge()->icon(), std::optional(StatusIcon::code));
        QVERIFY(!page.badgeButton()->badge()->isHighlighted());

        // The no-icon button clears it.
        click(page.badgeButton());
        f.signIn.scheduler.advance(1s);
        QCOMPARE(tray->selected(), std::optional(StatusIcon::code));
        click(tray->noIconButton());
        QCOMPARE(f.state().statusIcon(), std::nullopt);
        QVERIFY(!page.isTrayOpen());
    }

    void aClickOutsideTheOpenTrayOnlyClosesIt()
    {
        HomePageFixture f;
        f.store->friends = QList<Friend> {homeFriend(QStringLiteral("7"), QStringLiteral("두부"), true)};
        HomePage& page = f.makePage();
        // Remembered so the test can show the click over the show-pet switch did not reach it.
        const bool shown = f.state().showPet();
        const QList<QPoint> outside {f.centreOf(page.header()->avatar()),
            f.centreOf(page.header()->customize()), f.centreOf(page.settings()->showPetSwitch()),
            f.centreOf(page.friendsSection()->row(QStringLiteral("7"))),
            // Beside the tray's bubble, on its shadow.
            QPoint(4, 140)};
        // Each point gets a freshly opened and settled tray; the second advance after the click
        // lets the closing fade end before the next opening.
        for (const QPoint& at : outside) {
            click(page.badgeButton());
            f.signIn.scheduler.advance(1s);
            QVERIFY(page.isTrayOpen());
            // The press goes to whatever lies on top there: the overlay, or the tray's shadow.
            QWidget* target = page.childAt(at);
            QVERIFY(target == page.trayOverlay() || target == page.trayOverlay()->tray());
            // The press is sent to that widget in its own coordinates, as a real click there would
            // arrive.
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&page, at));
            QVERIFY2(!page.isTrayOpen(), qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
            f.signIn.scheduler.advance(1s);
        }
        // None of the controls under the overlay acted: no navigation was asked for and the
        // show-pet switch kept its value.
        QVERIFY(f.navigated.isEmpty());
        QCOMPARE(f.state().showPet(), shown);

        // Work ending closes it as well, and the root may close it without animation.
        click(page.badgeButton());
        // The status change alone closes the tray, with no settle or virtual time in between.
        f.state().status = ActivityStatus::resting;
        QVERIFY(!page.isTrayOpen());
        f.state().status = ActivityStatus::working;
        click(page.badgeButton());
        // The second false asks for no animation, so the overlay is hidden at once rather than
        // after a fade.
        page.setTrayOpen(false, false);
        QVERIFY(!page.trayOverlay()->isVisible());
    }

    void theKeepFriendsSwitchIgnoresClicksWhileThePetIsHidden()
    {
        HomePageFixture f;
        f.state().showPet = false;
        f.state().keepFriendsNearby = true;
        HomePage& page = f.makePage();
        SettingsRows* rows = page.settings();
        PetSwitch* keep = rows->keepFriendsSwitch();
        // The stored value still shows in the switch while it is disabled at 45% opacity, and a
        // click on it changes nothing.
        QVERIFY(keep->isChecked());
        QVERIFY(!keep->isEnabled());
        QCOMPARE(rows->keepFriendsOpacity(), 0.45);
        QCOMPARE(rows->keepFriendsRow()->toolTip(),
            QStringLiteral("끄면 친구가 작업을 시작할 때 잠깐 놀러 왔다 가요"));
        click(keep);
        QCOMPARE(f.state().keepFriendsNearby(), true);

        // Turning the pet back on enables the keep-friends switch at full opacity, and a click now
        // writes the state.
        click(rows->showPetSwitch());
        QCOMPARE(f.state().showPet(), true);
        QVERIFY(keep->isEnabled());
        QCOMPARE(rows->keepFriendsOpacity(), 1.0);
        click(keep);
        QCOMPARE(f.state().keepFriendsNearby(), false);
        // Each switch writes its own field, and follows it.
        click(rows->wanderSwitch());
        // The wander switch writes its field when clicked and follows the field when it is set
        // directly.
        QCOMPARE(f.state().wander(), rows->wanderSwitch()->isChecked());
        f.state().wander = false;
        QVERIFY(!rows->wanderSwitch()->isChecked());
    }

    void eachSwitchsAccessibleActionsStoreTheSetting_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("action");
        const QString toggle = QAccessibleActionInterface::toggleAction();
        const QString press = QAccessibleActionInterface::pressAction();
        // Four settings times two actions give eight rows, tagged as the key followed by the
        // action's name.
        for (const QString& key : {QStringLiteral("showPet"), QStringLiteral("wander"),
                 QStringLiteral("keepFriendsNearby"), QStringLiteral("soundOn")}) {
            QTest::addRow("%s toggle", qPrintable(key)) << key << toggle;
            QTest::addRow("%s press", qPrintable(key)) << key << press;
        }
    }

    // What an assistive tool does to a switch lands in the settings file, as a click does, and
    // the switch always shows the stored value.
    void eachSwitchsAccessibleActionsStoreTheSetting()
    {
        QFETCH(QString, key);
        QFETCH(QString, action);
        HomePageFixture f;
        HomePage& page = f.makePage();
        SettingsRows* rows = page.settings();
        // Maps each row's key to its switch and the state field it writes; the same key string is
        // read back from the settings file below.
        const QHash<QString, std::pair<PetSwitch*, Published<bool>*>> switches {
            {QStringLiteral("showPet"), {rows->showPetSwitch(), &f.state().showPet}},
            {QStringLiteral("wander"), {rows->wanderSwitch(), &f.state().wander}},
            {QStringLiteral("keepFriendsNearby"), {rows->keepFriendsSwitch(), &f.state().keepFriendsNearby}},
            {QStringLiteral("soundOn"), {rows->soundSwitch(), &f.state().soundOn}},
        };
        // The switch under test and a pointer to the Published field it stores into.
        auto [toggle, field] = switches.value(key);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(toggle);
        QVERIFY(node && node->actionInterface());
        // The switch is exposed to assistive tools as a check box that lists the row's action.
        QCOMPARE(node->role(), QAccessible::CheckBox);
        QVERIFY(node->actionInterface()->actionNames().contains(action));
        const bool before = (*field)();
        // Two rounds: the first action flips the setting, the second flips it back, so each round
        // expects the opposite of the last and the test ends where it began.
        for (const bool expected : {!before, before}) {
            node->actionInterface()->doAction(action);
            QCOMPARE((*field)(), expected);
            QCOMPARE(toggle->isChecked(), expected);
            QCOMPARE(node->state().checked, expected);
            // A separate DefaultsStore opened on the fixture's settings file reads what was
            // written there, not the in-memory state; QTRY_COMPARE lets the write arrive later
            // than the action.
            QTRY_COMPARE(DefaultsStore(f.signIn.defaults.filePath()).boolValue(key), std::optional(expected));
        }
    }

    void aSwitchOffersNoActionWhileDisabled()
    {
        HomePageFixture f;
        f.state().showPet = false;
        f.state().keepFriendsNearby = true;
        HomePage& page = f.makePage();
        QAccessibleInterface* node
            = QAccessible::queryAccessibleInterface(page.settings()->keepFriendsSwitch());
        // With the pet hidden, the keep-friends switch reports itself disabled and stops listing
        // the toggle action.
        QVERIFY(node->state().disabled);
        QVERIFY(!node->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // Asking for the action anyway leaves the stored value and the switch as they were.
        node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(f.state().keepFriendsNearby(), true);
        QVERIFY(page.settings()->keepFriendsSwitch()->isChecked());
    }

    void theSoundControlsRestWhileSoundIsOff()
    {
        HomePageFixture f;
        f.state().soundOn = false;
        HomePage& page = f.makePage();
        SettingsRows* rows = page.settings();
        // With sound off the volume controls are disabled at 40% opacity; a click near the
        // slider's right end neither moves the volume nor plays a preview.
        QVERIFY(!rows->volumeControls()->isEnabled());
        QCOMPARE(rows->volumeControlsOpacity(), 0.4);
        const double volume = f.state().soundVolume();
        click(rows->volumeSlider(), QPoint(rows->volumeSlider()->width() - 2, 9));
        QCOMPARE(f.state().soundVolume(), volume);
        QVERIFY(f.sounds.isEmpty());
        // The sound switch itself stays usable.
        QVERIFY(rows->soundSwitch()->isEnabled());
        click(rows->soundSwitch());
        QVERIFY(f.state().soundOn());
        QVERIFY(rows->volumeControls()->isEnabled());
        QCOMPARE(rows->volumeControlsOpacity(), 1.0);
    }

    void lettingGoOfTheVolumePlaysOnePreview()
    {
        HomePageFixture f;
        f.state().soundOn = true;
        // 0.29 shows as slider value 29 and as "29%" to assistive tools.
        f.state().soundVolume = 0.29;
        f.state().petKind = PetKind::sherbet;
        HomePage& page = f.makePage();
        SettingsSlider* slider = page.settings()->volumeSlider();
        QCOMPARE(slider->size(), QSize(90, 18));
        QCOMPARE(slider->value(), 29);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(slider);
        QCOMPARE(node->role(), QAccessible::Slider);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("소리 크기"));
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("29%"));
        QVERIFY(node->valueInterface());

        // Press on the knob and drag: the volume follows, nothing plays.
        const QPoint knob = slider->knobRect().center();
        // Press on the knob, then drag right in steps of 6 up to 4 short of the slider's edge;
        // each move carries the left button in its buttons so the slider treats it as a drag.
        QTest::mousePress(slider, Qt::LeftButton, {}, knob);
        for (int x = knob.x(); x <= slider->width() - 4; x += 6) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, knob.y()),
                slider->mapToGlobal(QPointF(x, knob.y())), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(slider, &move);
        }
        // The volume has followed the drag without any preview playing.
        QVERIFY(f.state().soundVolume() > 1.5);
        QVERIFY(f.sounds.isEmpty());
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - 4, knob.y()));
        // Letting go plays one preview in the current pet's kind, sherbet here, and the accessible
        // value reads the slider's new value with a percent sign.
        QCOMPARE(f.sounds, QList {PetKind::sherbet});
        QCOMPARE(node->text(QAccessible::Value), QString::number(slider->value()) + QLatin1Char('%'));

        // A click on the track moves the knob there and plays once as well.
        click(slider, QPoint(1, slider->height() / 2));
        QCOMPARE(f.state().soundVolume(), 0.05);
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("5%"));
        QCOMPARE(f.sounds.size(), 2);
    }

    void theSizeSliderHasFourStops()
    {
        HomePageFixture f;
        f.state().petSize = PetSize::large;
        HomePage& page = f.makePage();
        SettingsRows* rows = page.settings();
        SettingsSlider* slider = rows->sizeSlider();
        // The size slider is wider than the volume one; the large size sits at value 2 and its
        // tooltip and accessible value give the size's name.
        QCOMPARE(slider->size(), QSize(136, 18));
        QCOMPARE(slider->value(), 2);
        QCOMPARE(rows->sizeControls()->toolTip(), QStringLiteral("크게"));
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(slider);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("펫 크기"));
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("크게"));

        // The track's left end chooses small and its right end huge, each rewriting the tooltip
        // and the accessible value.
        click(slider, QPoint(1, slider->height() / 2));
        QCOMPARE(f.state().petSize(), PetSize::small);
        QCOMPARE(rows->sizeControls()->toolTip(), QStringLiteral("작게"));
        click(slider, QPoint(slider->width() - 2, slider->height() / 2));
        QCOMPARE(f.state().petSize(), PetSize::huge);
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("아주 크게"));
        // The slider follows the stored size.
        f.state().petSize = PetSize::medium;
        QCOMPARE(slider->value(), 1);
        QCOMPARE(rows->sizeControls()->toolTip(), QStringLiteral("보통"));
    }

    void theAppearanceItemsAreRadioChoices()
    {
        HomePageFixture f;
        f.state().appearanceMode = AppearanceMode::system;
        HomePage& page = f.makePage();
        SettingsMenu* menu = page.menu();
        // The appearance actions share an exclusive group, so at most one is checked at a time.
        QVERIFY(menu->appearanceGroup()->isExclusive());
        int assignments = 0;
        QObject observer;
        // Counts every notification of the appearance field, to show that re-choosing the current
        // mode does not assign it again.
        f.state().appearanceMode.subscribe(&observer, [&](AppearanceMode) { ++assignments; });
        // Lists the modes whose action is checked, in allCases order; a radio menu must yield
        // exactly one.
        const auto checked = [&] {
            QList<AppearanceMode> modes;
            for (AppearanceMode mode : allCases<AppearanceMode>())
                if (menu->appearanceAction(mode)->isChecked())
                    modes << mode;
            return modes;
        };
        QCOMPARE(checked(), QList {AppearanceMode::system});
        QCOMPARE(
            menu->appearanceAction(AppearanceMode::system)->text(), QStringLiteral("시스템 설정 따르기"));
        QCOMPARE(menu->appearanceAction(AppearanceMode::light)->text(), QStringLiteral("라이트"));
        QCOMPARE(menu->appearanceAction(AppearanceMode::dark)->text(), QStringLiteral("다크"));
        QVERIFY(!menu->appearanceAction(AppearanceMode::dark)->icon().isNull());

        // Triggering the dark item writes the state and moves the check; the count is 1 after it.
        menu->appearanceAction(AppearanceMode::dark)->trigger();
        QCOMPARE(f.state().appearanceMode(), AppearanceMode::dark);
        QCOMPARE(checked(), QList {AppearanceMode::dark});
        // Choosing the checked one again keeps it and changes nothing.
        menu->appearanceAction(AppearanceMode::dark)->trigger();
        QCOMPARE(checked(), QList {AppearanceMode::dark});
        QCOMPARE(assignments, 1);
        // The menu follows the state.
        f.state().appearanceMode = AppearanceMode::light;
        QCOMPARE(checked(), QList {AppearanceMode::light});
    }

    void theMenuHoldsItsItemsAndActs()
    {
        HomePageFixture f;
        f.state().notifyOnSquish = true;
        HomePage& page = f.makePage();
        SettingsMenuButton* button = page.menuButton();
        QCOMPARE(button->accessibleName(), QStringLiteral("설정"));
        QCOMPARE(button->toolTip(), QStringLiteral("설정"));
        click(button);
        SettingsMenu* menu = page.menu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));

        QStringList texts;
        // Separators are prefixed with a dash so the list shows where the menu's sections split; a
        // titled separator reads as the dash followed by its title.
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("—") + action->text() : action->text());
        QCOMPARE(texts,
            (QStringList {"—화면 모드", "시스템 설정 따르기", "라이트", "다크", "—", "꾹 받으면 알림", "—",
                "포르미 사이트", "버전 1.4.0", "—", "로그아웃", "포르미 종료"}));
        // The notification item mirrors notifyOnSquish, set to true above; the version item is
        // disabled.
        QVERIFY(menu->notifyAction()->isChecked());
        QVERIFY(!menu->versionAction()->isEnabled());

        // Real clicks on the items.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->notifyAction()).center());
        QCOMPARE(f.state().notifyOnSquish(), false);
        click(button);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->siteAction()).center());
        QCOMPARE(f.opened, QList {AppInfo::siteURL()});
        click(button);
        // The disabled version item does nothing: opened stays at the one link the site item asked
        // for.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->versionAction()).center());
        click(button);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->quitAction()).center());
        // The quit item asks for quitting once, recorded by the fixture's counter.
        QCOMPARE(f.quits, 1);
        QCOMPARE(f.opened.size(), 1);
    }

    void aDevelopmentBuildSaysSo()
    {
        HomePageFixture f;
        // With no version string, the version item reads as a development build instead.
        f.version = std::nullopt;
        HomePage& page = f.makePage();
        QCOMPARE(page.menu()->versionAction()->text(), QStringLiteral("개발 빌드"));
    }

    void thePageWithFriendsAndAMateInBothAppearances_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }

    void thePageWithFriendsAndAMateInBothAppearances()
    {
        QFETCH(Appearance, appearance);
        HomePageFixture f(true);
        f.state().nickname = QStringLiteral("말랑이");
        f.state().day.todaySeconds = 2 * 3600 + 14 * 60;
        f.state().statusIcon = StatusIcon::code;
        f.state().hasNewDecoration = true;
        f.state().soundVolume = 0.7;
        // The sample friends must number more than three for the list, the mate and the text
        // checks below.
        QVERIFY(f.store->friends().size() > 3);
        f.store->mate = f.store->friends().at(1);
        PopoverFixture popover(true);
        HomePage* page = nullptr;
        const std::unique_ptr<PopoverView> root = homeInRoot(f, popover, appearance, page);
        QCoreApplication::processEvents();
        QVERIFY(page->mateRow());
        // In the root the page takes the 324 column and its own height for it.
        QCOMPARE(page->width(), 324);
        QCOMPARE(page->height(), page->heightForWidth(324));

        const QImage image = root->grab().toImage();
        const QString name
            = appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
        kerplin::test::keepPicture(image, QStringLiteral("home-%1").arg(name));
        keepShot(image, QStringLiteral("home-%1").arg(name));
        const auto inRoot
            = [&](const QWidget* w) { return QRect(w->mapTo(root.get(), QPoint(0, 0)), w->size()); };
        // Every text in the pixel font lands on whole pixels: the name in the header, the list's
        // title, the friends' names, each as drawn with every glyph on a whole pixel.
        QList<std::pair<QWidget*, QString>> texts = pixeltext::pixelTexts(page);
        QStringList lines;
        for (const auto& [widget, text] : texts)
            lines << text;
        QVERIFY2(lines.contains(QStringLiteral("말랑이")), qPrintable(lines.join(u',')));
        // The friends' rows the list shows whole.
        const QWidget* viewport = page->friendsSection()->findChild<QScrollArea*>()->viewport();
        // Only rows lying wholly inside the list's viewport are checked, since a row cut by the
        // list's edge cannot show its whole name.
        for (const Friend& shown : f.store->friends()) {
            const FriendRow* row = page->friendsSection()->row(shown.id);
            const QRect list = inRoot(viewport);
            if (row && row->isVisible() && inRoot(row).top() >= list.top()
                && inRoot(row).bottom() <= list.bottom())
                texts.append({const_cast<FriendRow*>(row), row->shownName()});
        }
        // The nickname and the list's texts plus several friends' names, so more than four texts
        // are checked.
        QVERIFY(texts.size() > 4);
        for (const auto& [widget, text] : texts) {
            // Each text's area is clipped to the page and to its parent, so only the part that can
            // be drawn is compared with the glyph mask.
            const QRect area
                = inRoot(widget).intersected(inRoot(page)).intersected(inRoot(widget->parentWidget()));
            // The share of half-tone pixels is logged for reading, not checked; the whole-pixel
            // check below decides.
            qInfo().noquote() << text << "half-tones:"
                              << QString::number(pixeltext::halfToneShare(image, area) * 100, 'f', 0) << "%";
            QVERIFY2(pixeltext::showsWhole(image, area, pixeltext::wholePixelMask(text, Font::mulmaru())),
                qPrintable(text));
        }

        // The pet's stage and the switches take this appearance's colours.
        const QRect avatar = inRoot(page->header()->avatar());
        // Inside the avatar, 2 in from its edge, more than 400 pixels show this appearance's stage
        // colour.
        QVERIFY(count(image, avatar.adjusted(2, 2, -2, -2), Palette::stage().resolved(appearance)) > 400);
        PetSwitch* shown = page->settings()->showPetSwitch();
        QVERIFY(shown->isChecked());
        const QRect on = inRoot(shown);
        // The checked show-pet switch, trimmed by 2 and 4 on the left and vertically and by 18 on
        // the right, holds more than 10 pixels in ink.
        QVERIFY(count(image, on.adjusted(2, 4, -18, -4), Palette::ink().resolved(appearance)) > 10);

        // With the tray open.
        page->setTrayOpen(true, false);
        QCoreApplication::processEvents();
        const QImage open = root->grab().toImage();
        kerplin::test::keepPicture(open, QStringLiteral("home-tray-%1").arg(name));
        const QRect cell = inRoot(page->trayOverlay()->tray()->button(StatusIcon::code));
        QVERIFY(count(open, cell.adjusted(2, 2, -2, -2), Palette::ink().resolved(appearance)) > 100);
        page->setTrayOpen(false, false);

        // The menu takes the popover's colours.
        QTest::mouseClick(page->menuButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(page->menu()));
        const QImage menu = page->menu()->grab().toImage();
        kerplin::test::keepPicture(menu, QStringLiteral("home-menu-%1").arg(name));
        // The menu's window and text colours are the popover's background and ink for this
        // appearance.
        QCOMPARE(page->menu()->palette().color(QPalette::Window), Palette::background().resolved(appearance));
        QCOMPARE(page->menu()->palette().color(QPalette::Text), Palette::ink().resolved(appearance));
        // The item the keyboard is on stands out from the ground.
        const double contrast = keyboardHighlightContrast(
            *page->menu(), page->menu()->actions().at(1), QStringLiteral("home-menu-current-%1").arg(name));
        QVERIFY2(contrast >= 3, qPrintable(QString::number(contrast)));
        page->menu()->close();
    }

    // On screen the tray grows out of its caret and fades in with the spring, and fades out the
    // same way when a click beside it closes it.
    void theTrayComesAndGoesOnScreenWithTheSpring_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void theTrayComesAndGoesOnScreenWithTheSpring()
    {
        QFETCH(Appearance, appearance);
        const QString name
            = appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
        HomePageFixture f;
        f.state().statusIcon = StatusIcon::code;
        PopoverFixture popover(true);
        HomePage* page = nullptr;
        const std::unique_ptr<PopoverView> root = homeInRoot(f, popover, appearance, page);
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
        StatusTray* tray = page->trayOverlay()->tray();
        // Read again on each call, so it gives the tray's frame in root coordinates at the moment
        // of measuring.
        const auto frame = [&] { return tray->frameRect().translated(tray->mapTo(root.get(), QPoint())); };
        // Advances virtual time, grabs the screen and keeps the shot; the advances add up, so the
        // shots below come at 0, 50 and 1050 ms after the click.
        const auto after = [&](std::chrono::milliseconds time, const QString& shot) {
            f.signIn.scheduler.advance(time);
            const QImage image = onScreen(*root);
            keepShot(image, QStringLiteral("home-tray-%1-%2").arg(shot, name));
            return image;
        };

        // Reference pictures: the settled closed page, then the settled open one, switched without
        // animation and closed again before the real click.
        const QImage closed = onScreen(*root);
        page->setTrayOpen(true, false);
        const QImage open = onScreen(*root);
        page->setTrayOpen(false, false);
        // Closed again matches the closed reference, so no pixel has moved at all and the measure
        // is exactly 0.
        QCOMPARE(shareOfTheWay(closed, open, onScreen(*root), frame()), 0.0);

        click(page->badgeButton());
        // At 0 ms the tray has barely started; at 50 ms it is part of the way, between 0.15 and
        // 0.75; after another second it is within 3% of the open picture.
        QVERIFY(shareOfTheWay(closed, open, after(0ms, QStringLiteral("opening-0ms")), frame()) < 0.05);
        const double opening
            = shareOfTheWay(closed, open, after(50ms, QStringLiteral("opening-50ms")), frame());
        QVERIFY2(opening > 0.15 && opening < 0.75, qPrintable(QString::number(opening)));
        QVERIFY(shareOfTheWay(closed, open, after(1s, QStringLiteral("open")), frame()) > 0.97);

        // A click beside the tray closes it.
        click(page->trayOverlay(), QPoint(4, page->trayOverlay()->height() - 4));
        QVERIFY(!page->isTrayOpen());
        // Still measured from closed towards open, so 50 ms into the close it is part of the way
        // back, between 0.25 and 0.85, and after a second under 0.03.
        const double closing
            = shareOfTheWay(closed, open, after(50ms, QStringLiteral("closing-50ms")), frame());
        QVERIFY2(closing > 0.25 && closing < 0.85, qPrintable(QString::number(closing)));
        QVERIFY(shareOfTheWay(closed, open, after(1s, QStringLiteral("closed")), frame()) < 0.03);
    }

    // Each ring is drawn whole in the room its control owns, 2 points clear of the control's own
    // drawing and of everything else: a friend's row in the scrolled list (inside the list, clear
    // of the title above it and of the list's scroll indicator), the avatar's round the badge laid
    // over its corner, the badge's over the avatar it lies on, the link's, and the two fold
    // buttons' (their labels sit at the bottom of their line, the resting one with the hidden
    // friends' button or, open, a row right below it). Pictures: ring-<control>-<appearance>.png.
    void eachRingIsWholeAndClearOfItsNeighbours_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Appearance>("appearance");
        // Seven controls in two appearances make 14 rows; the tag, such as "badge-dark", names the
        // kept shot.
        for (const char* control :
            {"friend", "avatar", "badge", "customize", "resting", "resting-open", "hidden"}) {
            QTest::addRow("%s-light", control) << QString::fromLatin1(control) << Appearance::light;
            QTest::addRow("%s-dark", control) << QString::fromLatin1(control) << Appearance::dark;
        }
    }
    void eachRingIsWholeAndClearOfItsNeighbours()
    {
        QFETCH(QString, control);
        QFETCH(Appearance, appearance);
        HomeInPanel shown(appearance);
        HomePage* page = shown.page;
        PopoverPanel& panel = *shown.panel;
        FriendsSection* section = page->friendsSection();
        QVERIFY(shown.active);
        // Two hidden friends give the section its hidden friends' button, which the hidden row and
        // the resting neighbours rely on.
        shown.f.store->hiddenCount = 2;
        // The open variant unfolds the resting group and lets the fold finish before focus moves.
        if (control == u"resting-open") {
            section->toggleResting();
            shown.f.signIn.scheduler.advance(1s);
            QVERIFY(section->isRestingOpen() && !section->isFolding());
        }
        QCoreApplication::processEvents();
        // A Shift press counts as keyboard use, which makes the ring show.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
        FocusRing* ring = FocusRing::of(&panel);

        // Reached by Tab, as the list scrolls along.
        const auto reach = [&](const std::function<bool(QWidget*)>& wanted) -> QWidget* {
            // Tabs at most 40 times until the focus is on a wanted widget; returns null when it
            // never gets there, which fails the test.
            for (int i = 0; i < 40 && !wanted(QApplication::focusWidget()); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return wanted(QApplication::focusWidget()) ? QApplication::focusWidget() : nullptr;
        };
        QWidget* target = nullptr;
        // The avatar and the link are focused directly; the others are reached by Tab, so the list
        // scrolls along as it would for a user.
        if (control == u"avatar")
            target = page->header()->avatar();
        else if (control == u"badge")
            target = reach([&](QWidget* w) { return w == page->badgeButton(); });
        else if (control == u"customize")
            target = page->header()->customize();
        else if (control == u"friend")
            target = reach([](QWidget* w) { return qobject_cast<FriendRow*>(w) != nullptr; });
        else if (control == u"hidden")
            target = reach([&](QWidget* w) { return w == section->hiddenToggle(); });
        else
            target = reach([&](QWidget* w) { return w == section->restingToggle(); });
        QVERIFY(target);
        // Focus is set again with the Tab reason so the ring takes it as keyboard focus, also for
        // the two controls not reached by Tab.
        target->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // QTRY_COMPARE because the ring may follow the focus only after further events.
        QTRY_COMPARE(ring->target(), target);
        QVERIFY(ring->isVisible());
        const RingPictures pictures = RingPictures::of(panel, *ring, *target);
        keepShot(pictures.with, QStringLiteral("ring-%1").arg(QLatin1String(QTest::currentDataTag())));

        const auto inPanel = [&](const QWidget* w) { return QRect(w->mapTo(&panel, QPoint()), w->size()); };
        // What the ring must keep off: the other controls and texts it comes near, in their shapes,
        // but for the one the control lies on (the avatar under the badge), and the list's edge.
        QList<RingShape> others;
        // Neighbours are looked for within 4 of the ring's own rectangle.
        const QRect near = ring->geometry().adjusted(-4, -4, 4, 4);
        for (QWidget* w : panel.findChildren<QWidget*>()) {
            // A control is any widget that takes Tab focus; a text is a line of text or a section
            // title.
            const bool isControl = w->focusPolicy() & Qt::TabFocus;
            const bool text = qobject_cast<LineText*>(w) || qobject_cast<SectionTitle*>(w);
            const bool under = w == page->header()->avatar() && target == page->badgeButton();
            // Skipped: hidden widgets, the target and its ancestors and descendants, widgets that
            // are neither control nor text, the avatar beneath the badge, and anything outside the
            // area near the ring.
            if (!w->isVisible() || w == target || w->isAncestorOf(target) || target->isAncestorOf(w)
                || (!isControl && !text) || under || !inPanel(w).intersects(near))
                continue;
            others.append(RingShape::of(w, &panel));
        }
        ScrollIndicator* indicator = section->scrollIndicator();
        QVERIFY(indicator->isVisible());
        // The scroll indicator is added as a plain rectangle with the ring's clearance, whether or
        // not the loop above found it.
        others.append({inPanel(indicator), 0, FocusRingShape::clearance});
        if (control == u"friend") {
            // Within the list's viewport along the way it scrolls, and clear of the title above
            // the rows.
            const QRect viewport = inPanel(section->scrollArea()->viewport());
            // A friend's ring stays inside the list's viewport, and the list's title must have
            // been among the neighbours checked, so the clearance above the row was really tested.
            QVERIFY(
                ring->geometry().top() >= viewport.top() && ring->geometry().bottom() <= viewport.bottom());
            QVERIFY2(std::any_of(others.cbegin(), others.cend(),
                         [&](const RingShape& o) { return o.rect == inPanel(section->workingTitle()); }),
                "the row's title is not near the ring");
        }
        // The badge laid over the avatar's corner: the avatar's ring goes round it.
        QList<RingShape> overlays;
        // The avatar's ring goes round the badge laid over its corner: the badge moves from the
        // neighbours to the overlays, and exactly one copy must have been there.
        if (control == u"avatar") {
            overlays << RingShape::of(page->badgeButton(), &panel);
            QVERIFY(others.removeAll(overlays.first()) == 1);
        }
        // Open, the resting toggle has a neighbour starting on the line just below it, the row
        // right below its label.
        if (control == u"resting-open")
            QVERIFY(std::any_of(others.cbegin(), others.cend(),
                [&](const RingShape& o) { return o.rect.top() == inPanel(target).bottom() + 1; }));
        // ringFaults returns a description of every fault found; an empty string means the ring is
        // whole and clear.
        const QString faults = ringFaults(pictures, inPanel(target), others, overlays,
            Palette::ink().resolved(appearance), Palette::background().resolved(appearance));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // Tab goes through the page as it reads: the avatar, the link beside it, the badge on the
    // avatar's corner, the invite button, the friends (the list scrolling along), the mate, the
    // settings and the gear last; never into the list itself; each control wearing the ring.
    void tabFollowsTheLayoutWithTheRing_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void tabFollowsTheLayoutWithTheRing()
    {
        QFETCH(Appearance, appearance);
        HomeInPanel shown(appearance);
        HomePageFixture& f = shown.f;
        HomePage* page = shown.page;
        PopoverPanel& panel = *shown.panel;
        QVERIFY(shown.active);
        QVERIFY(page->mateRow());
        // An activated panel puts the focus on the avatar first.
        QCOMPARE(QApplication::focusWidget(), page->header()->avatar());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);

        const QString name
            = appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // walkTab tabs through the whole panel and records each widget reached; it returns nothing
        // when the walk fails, after warning.
        const QList<QWidget*> reached
            = walkTab(panel, page, appearance, QStringLiteral("focus-home-") + name);
        const QStringList names = namesOf(reached);
        QVERIFY2(!reached.isEmpty(), "see the warning above");
        QCOMPARE(reached.first(), page->header()->avatar());
        QCOMPARE(reached.at(1), page->header()->customize());
        QCOMPARE(reached.last(), page->menuButton());
        const auto at = [&](QWidget* w) { return reached.indexOf(w); };
        // The badge comes after the link, even though it lies on the avatar's corner, and before
        // the invite button.
        QVERIFY2(at(page->badgeButton()) > at(page->header()->customize()), qPrintable(names.join(u',')));
        QVERIFY(at(page->badgeButton()) < at(page->friendsSection()->inviteButton()));
        const FriendRow* firstRow = page->friendsSection()->row(f.store->friends().first().id);
        QVERIFY(
            firstRow && at(const_cast<FriendRow*>(firstRow)) > at(page->friendsSection()->inviteButton()));
        QVERIFY(at(page->mateRow()) > at(const_cast<FriendRow*>(firstRow)));
        QVERIFY(at(page->mateRow()) < at(page->settings()->showPetSwitch()));
        // No scroll area itself takes the focus on the way round.
        for (QWidget* w : reached)
            QVERIFY2(!qobject_cast<QAbstractScrollArea*>(w), qPrintable(names.join(u',')));
        // The invite button's description is its tooltip's text, not the tooltip's markup.
        QAccessibleInterface* invite
            = QAccessible::queryAccessibleInterface(page->friendsSection()->inviteButton());
        QCOMPARE(invite->text(QAccessible::Name), QStringLiteral("친구 초대"));
        QCOMPARE(invite->text(QAccessible::Description), QStringLiteral("친구 초대"));

        // The badge opens the tray by keyboard: the focus goes to the icon chosen, Tab stays in
        // the tray, and a choice brings the focus back to the badge.
        page->badgeButton()->setFocus(Qt::TabFocusReason);
        // Space opens the tray; the focus goes to the icon already chosen, code, set by
        // HomeInPanel.
        QTest::keyClick(page->badgeButton(), Qt::Key_Space);
        QVERIFY(page->isTrayOpen());
        StatusTray* tray = page->trayOverlay()->tray();
        QCOMPARE(QApplication::focusWidget(), tray->button(StatusIcon::code));
        // Ten Tabs keep the focus inside the tray.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(tray->isAncestorOf(QApplication::focusWidget()));
        }
        tray->button(StatusIcon::music)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tray->button(StatusIcon::music), Qt::Key_Space);
        // QTRY_VERIFY because the tray may close only after further events; the choice is stored
        // and the focus returns to the badge.
        QTRY_VERIFY(!page->isTrayOpen());
        QCOMPARE(f.state().statusIcon(), std::optional<StatusIcon>(StatusIcon::music));
        QCOMPARE(QApplication::focusWidget(), page->badgeButton());
    }

    // With the hidden friends unfolded the page grows by their rows and keeps today's mate below
    // the list, shown and between the hidden friend and the settings in Tab order, also when the
    // mate arrives after the unfolding (it is asked for after the friends list).
    void unfoldingTheHiddenFriendsKeepsTheMateOnThePage_data()
    {
        QTest::addColumn<bool>("mateFirst");
        QTest::newRow("mate before") << true;
        QTest::newRow("mate after") << false;
    }
    void unfoldingTheHiddenFriendsKeepsTheMateOnThePage()
    {
        QFETCH(bool, mateFirst);
        HomePageFixture f;
        const Friend bora = homeFriend(QStringLiteral("7"), QStringLiteral("보라"), true);
        f.store->friends = QList<Friend> {bora};
        // One hidden friend so the hidden toggle shows; the mate is set before or after the
        // unfolding according to the row.
        f.store->hiddenCount = 1;
        if (mateFirst)
            f.store->mate = bora;
        PopoverFixture popover(true);
        PopoverView* root = nullptr;
        HomePage* page = nullptr;
        PopoverPanel panel([&](QWidget* parent) {
            root = popover.makeRoot(parent);
            page = bleedingHomeIn(f, root);
            return root;
        });
        QVERIFY(showActive(panel, *root));
        // The root's height with the hidden friends folded, the baseline for the growth check.
        const int folded = root->idealHeight();

        // The click unfolds before the hidden friends arrive; the list then lands in the store and
        // virtual time passes just beyond the fold's length.
        page->friendsSection()->hiddenToggle()->click();
        f.store->hiddenFriends
            = QList<Friend> {homeFriend(QStringLiteral("9"), QStringLiteral("모찌"), false)};
        f.signIn.scheduler.advanceSeconds(FriendsSection::foldSeconds + 0.1);
        if (!mateFirst)
            f.store->mate = bora;
        QCoreApplication::processEvents();
        // The panel is resized to the root's new ideal height, as the application would.
        panel.resize(PopoverView::frameWidth, root->idealHeight());
        QCoreApplication::processEvents();
        QVERIFY(page->friendsSection()->isHiddenOpen());
        HiddenFriendRow* hidden = page->friendsSection()->hiddenRow(QStringLiteral("9"));
        GlimmerbyEntry* mate = page->mateRow();
        QVERIFY(hidden && hidden->isVisible() && mate && mate->isVisible());
        // The page grows by at least one row's height, with one pixel less allowed when the mate
        // arrives after the unfolding.
        QVERIFY(root->idealHeight() >= folded + FriendsListLook::rowHeight - (mateFirst ? 0 : 1));
        const QRect row = placeIn(mate, page);
        // The mate's row lies below the hidden friend's row and ends inside the page, so it was
        // not pushed out of sight.
        QVERIFY2(row.top() > placeIn(hidden, page).bottom() && row.bottom() < page->height(),
            qPrintable(
                QStringLiteral("row %1..%2, page %3").arg(row.top()).arg(row.bottom()).arg(page->height())));
        keepShot(
            panel.grab().toImage(), QStringLiteral("home-unfolded-mate-") + (mateFirst ? "before" : "after"));

        page->header()->avatar()->setFocus(Qt::TabFocusReason);
        // The ring shows once the keyboard is used.
        QTest::keyClick(page->header()->avatar(), Qt::Key_Shift);
        const QList<QWidget*> reached = walkTab(panel, page, Appearance::light);
        const QStringList names = namesOf(reached);
        const auto at = [&](QWidget* w) { return reached.indexOf(w); };
        // In Tab order the hidden friend comes before the mate, and the mate before the settings.
        QVERIFY2(at(mate) > at(hidden) && at(hidden) >= 0, qPrintable(names.join(u',')));
        QVERIFY2(at(mate) < at(page->settings()->showPetSwitch()), qPrintable(names.join(u',')));
    }

    // The appearance chosen carries a filled dot in ink, the others none, beside pictures at their
    // own size; the notification switch a check of the same family; the version reads in ink,
    // not as a disabled item.
    void theMenuMarksTheAppearanceAndReadsTheVersion_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << Appearance::light;
        QTest::newRow("dark") << Appearance::dark;
    }
    void theMenuMarksTheAppearanceAndReadsTheVersion()
    {
        QFETCH(Appearance, appearance);
        HomePageFixture f;
        // The state is set to light, so the light item carries the dot whichever appearance the
        // panel is shown in.
        f.state().appearanceMode = AppearanceMode::light;
        PopoverFixture popover(true);
        // In the panel's root, whose appearance the menu takes.
        HomePage* shown = nullptr;
        const std::unique_ptr<PopoverView> root = homeInRoot(f, popover, appearance, shown);
        HomePage& page = *shown;
        QTest::mouseClick(page.menuButton(), Qt::LeftButton);
        SettingsMenu* menu = page.menu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QImage image = menu->grab().toImage();
        kerplin::test::keepPicture(
            image, QStringLiteral("menu-marks-%1").arg(appearance == Appearance::dark ? "dark" : "light"));
        const QColor ink = Palette::ink().resolved(appearance);
        // The style's mark rectangle for an item, aligned to whole pixels and grown by 1 on each
        // side.
        const auto markOf = [&](AppearanceMode mode) {
            const QRect item = menu->actionGeometry(menu->appearanceAction(mode));
            return MenuMarkStyle::markRect(item, menu->layoutDirection())
                .toAlignedRect()
                .adjusted(-1, -1, 1, 1);
        };
        // At least 25 ink pixels mark the chosen item; the other two items have none in the same
        // place.
        QVERIFY(kerplin::test::inkPixels(image, markOf(AppearanceMode::light), ink, 30) >= 25);
        QCOMPARE(kerplin::test::inkPixels(image, markOf(AppearanceMode::dark), ink, 30), 0);
        QCOMPARE(kerplin::test::inkPixels(image, markOf(AppearanceMode::system), ink, 30), 0);

        // The notification switch is marked in the same family: a check of the dot's size in its
        // place and colour, and no box of the style's at the leading edge.
        QVERIFY(menu->notifyAction()->isChecked());
        const QRect notify = menu->actionGeometry(menu->notifyAction());
        // The check is measured in the same mark rectangle, grown by 2 and with a wider tolerance
        // of 60.
        const QRect check
            = MenuMarkStyle::markRect(notify, menu->layoutDirection()).toAlignedRect().adjusted(-2, -2, 2, 2);
        QVERIFY2(kerplin::test::inkPixels(image, check, ink, 60) >= 8,
            qPrintable(QString::number(kerplin::test::inkPixels(image, check, ink, 60))));
        // (The style lightens the menu's ground a little.)
        const QColor ground = image.pixelColor(notify.left() + 1, notify.center().y());
        const QRect leading(notify.left() + 2, notify.top(), 20, notify.height());
        // Pixels in a 20-wide strip at the item's leading edge that are not within 10 of that
        // ground; any at all would mean a box was drawn there.
        const int drawn
            = leading.width() * leading.height() - kerplin::test::inkPixels(image, leading, ground, 10);
        QVERIFY2(drawn == 0, qPrintable(QString::number(drawn)));

        // The appearance pictures at their own 24 points: a disc of about 450 pixels.
        const QRect dark = menu->actionGeometry(menu->appearanceAction(AppearanceMode::dark));
        // Pixels of the dark item's row within 6 of the menu's icon background; more than 300
        // shows the picture kept its own size.
        const int disc
            = kerplin::test::inkPixels(image, dark, Palette::menuIconBackground().resolved(appearance), 6);
        QVERIFY2(disc > 300, qPrintable(QString::number(disc)));

        // The version's text in ink, as the site item's above it.
        QVERIFY(!menu->versionAction()->isEnabled());
        const QRect version = menu->actionGeometry(menu->versionAction());
        const QRect site = menu->actionGeometry(menu->siteAction());
        // The disabled version item carries more than a third of the site item's ink pixels, so it
        // is drawn in ink, not greyed.
        const int versionInk = kerplin::test::inkPixels(image, version, ink, 40);
        QVERIFY2(versionInk > kerplin::test::inkPixels(image, site, ink, 40) / 3,
            qPrintable(QString::number(versionInk)));
        menu->close();
    }

    void withoutFriendsThePageShowsTheEmptyCard()
    {
        HomePageFixture f;
        // An empty nickname and the fixture's empty friends list, so the card has nothing but its
        // own content to show.
        f.state().nickname = QString();
        PopoverFixture popover(true);
        popover.appearance.setMode(AppearanceMode::light);
        std::unique_ptr<PopoverView> root(popover.makeRoot());
        auto* page = f.newPage();
        root->setPage(PopoverPage::home, page);
        root->show();
        QCoreApplication::processEvents();
        root->resize(PopoverView::frameWidth, root->idealHeight());
        QCoreApplication::processEvents();
        QVERIFY(page->friendsSection()->emptyCard()->isVisible());
        QVERIFY(!page->mateRow());
        // The empty card is part of the page's height for its width, so the page fills exactly its
        // computed height.
        QCOMPARE(page->height(), page->heightForWidth(324));
        kerplin::test::keepPicture(root->grab().toImage(), QStringLiteral("home-empty-light"));
    }

    // The card comes back when the list empties again under an open page: it starts closed and
    // empty, never with what was typed, shown or confirmed the last time.
    void theEmptyCardStartsAfreshEachTimeTheListEmpties()
    {
        HomePageFixture f;
        HomePage& page = f.makePage();
        FriendsSection& section = *page.friendsSection();
        // The section's empty card is checked to be an EmptyFriendsCard before its invite actions
        // are used.
        auto* card = qobject_cast<EmptyFriendsCard*>(section.emptyCard());
        QVERIFY(card);
        InviteActions& actions = *card->actions();
        QVERIFY(card->isVisible());
        // A half-typed code, a message (the sample mode adds no friend) and the copy confirmation.
        QTest::mouseClick(actions.enterCodeButton(), Qt::LeftButton);
        QVERIFY(actions.fieldBlock()->isVisible());
        // A code typed and entered gives a message, because the sample mode adds no friend;
        // copying the link adds the confirmation, so the state is no longer the default.
        QTest::keyClicks(actions.codeField(), QStringLiteral("K7P"));
        QTest::keyClick(actions.codeField(), Qt::Key_Return);
        QTRY_VERIFY(actions.message()->isVisible());
        actions.copyLink();
        QVERIFY(actions.state() != InviteActions::State());

        // A friend arriving hides the card; emptying the list again shows it with the default
        // state, no field, no message and an empty code.
        f.store->friends = QList<Friend> {homeFriend(QStringLiteral("7"), QStringLiteral("두부"), true)};
        QTRY_VERIFY(!card->isVisible());
        f.store->friends = QList<Friend>();
        QTRY_VERIFY(card->isVisible());
        QCOMPARE(actions.state(), InviteActions::State());
        QVERIFY(!actions.fieldBlock()->isVisible());
        QVERIFY(!actions.message()->isVisible());
        QCOMPARE(actions.codeField()->text(), QString());

        // Closing and reopening the panel is not a new showing: what was typed stays.
        QTest::mouseClick(actions.enterCodeButton(), Qt::LeftButton);
        QTest::keyClicks(actions.codeField(), QStringLiteral("K7"));
        // Hiding and showing the page keeps the card's state: the field stays open with the typed
        // text.
        page.hide();
        page.show();
        QCoreApplication::processEvents();
        QVERIFY(actions.fieldBlock()->isVisible());
        QCOMPARE(actions.codeField()->text(), QStringLiteral("K7"));
    }
};

KERPLIN_TEST(HomePageTest)
#include "HomePageTest.moc"
