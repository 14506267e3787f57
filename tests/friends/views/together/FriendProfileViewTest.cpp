/*
 * Tests the friend profile page against a fixture store backed by a scripted service. It covers
 * the look worked out for each presence, loading the together record on show and dropping late
 * answers, the unfriend confirmation, hiding, the squish cooldown, and the painted pixels in both
 * appearances. Each test gets a fresh FriendStoreFixture from init, and most begin with
 * listedFriend and then makePage, which builds the page on the fixture's store, clock, calendar
 * and scheduler. Service traffic is checked after f->settle() through the fixture's per-route
 * request counts.
 */
#include "friends/views/FriendProfileView.h"

#include "BundleFonts.h"
#include "FriendStoreFixture.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "core/SampleFriendsSwitch.h"
#include "friends/FriendProfileLook.h"
#include "friends/views/ProfilePetTile.h"
#include "friends/views/ProfilePresenceLine.h"
#include "friends/views/TogetherGrassCanvas.h"
#include "friends/views/TogetherGrassView.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"
#include "ui/RoundedTextButton.h"
#include "ui/StatusBadge.h"
#include "ui/WrappedText.h"

#include <QSignalSpy>

using namespace kerplin;
using namespace kerplin::test;
using kerplin::testservice::Fault;

// These declarations let the QTest data columns and QFETCH below carry these types.
Q_DECLARE_METATYPE(Appearance)
Q_DECLARE_METATYPE(Friend::Presence)
Q_DECLARE_METATYPE(std::optional<StatusIcon>)

namespace {
// The route as a pattern: request counts and injected faults are keyed by it, not by a concrete
// friend id.
const QString togetherRoute = QStringLiteral("/api/v1/friends/{id}/together");
} // namespace

class FriendProfileViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FriendStoreFixture> f;
    // Counts backRequested since init, which resets it so each test starts from zero.
    int backs = 0;

    // The page is sized 324 wide; when heightForWidth(324) gives no positive height (QWidget's
    // default is -1), the size hint's height is used instead.
    std::unique_ptr<FriendProfileView> makePage(const QString& id)
    {
        // The page holds a reference to the fixture's store, so it must be destroyed before
        // cleanup resets the fixture; a local page in each test ends first.
        auto page = std::make_unique<FriendProfileView>(*f->store, id, f->clock, f->calendar, f->scheduler);
        // The connection's receiver is the test object, so it goes away when either the page or
        // the test object is destroyed.
        connect(page.get(), &FriendProfileView::backRequested, this, [this] { ++backs; });
        page->resize(
            324, page->heightForWidth(324) > 0 ? page->heightForWidth(324) : page->sizeHint().height());
        return page;
    }
    // A signed-in store listing one friend who worked with the user for ten minutes today.
    qint64 listedFriend(const QString& name)
    {
        f->signIn();
        const qint64 id = f->addFriend(name, QStringLiteral("HOBBANG"));
        // Both sides working for 600 seconds gives them ten minutes together, which later shows as
        // one together day on the chart.
        f->service.startWorking(f->me);
        f->service.startWorking(id);
        f->service.advance(600);
        // The store is made and started only after the service holds that shared time, so its
        // first listing already includes it.
        f->makeStore().start();
        // The wait's result is ignored, so a listing that never arrives fails later checks rather
        // than here.
        [[maybe_unused]] const bool listed = QTest::qWaitFor([&] { return f->store->friends().size() == 1; });
        return id;
    }
    // QTest::mouseClick presses and releases at the button's centre by default.
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase() { registerBundleFonts(); }
    void init()
    {
        // A new fixture per test, so injected faults and request counts never carry over between
        // tests.
        f = std::make_unique<FriendStoreFixture>();
        QVERIFY(f->serviceStarted);
        backs = 0;
    }
    void cleanup() { f.reset(); }

    // Row one has been working since 3900 seconds before the start, with an icon, and gets a
    // badge. Without an icon there is no badge. Away, the icon is ignored and there is no badge
    // either.
    void looks_data()
    {
        QTest::addColumn<Friend::Presence>("presence");
        QTest::addColumn<std::optional<StatusIcon>>("icon");
        QTest::addColumn<bool>("away");
        QTest::addColumn<QString>("badgeName");
        const QDateTime now = FriendStoreFixture::start;
        QTest::newRow("working with an icon") << Friend::Presence::working(now.addSecs(-3900))
                                              << std::optional(StatusIcon::study) << false << "상태: 공부";
        QTest::newRow("working without an icon")
            << Friend::Presence::working(now) << std::optional<StatusIcon>() << false << "";
        QTest::newRow("away with a stale icon")
            << Friend::Presence::away(now.addSecs(-300)) << std::optional(StatusIcon::code) << true << "";
    }
    void looks()
    {
        QFETCH(Friend::Presence, presence);
        QFETCH(std::optional<StatusIcon>, icon);
        QFETCH(bool, away);
        QFETCH(QString, badgeName);
        // Fields in order: id "7", name, pet kind, a default-built member, the row's presence and
        // its icon.
        Friend shown {QStringLiteral("7"), QStringLiteral("모찌곰"), PetKind::peanut, {}, presence, icon};
        const QDateTime now = FriendStoreFixture::start;
        const FriendProfileLook look = FriendProfileLook::make(shown, false, false, now);
        QCOMPARE(look.away, away);
        // Away gives a sleepy pet at 0.55 opacity; otherwise the pet is normal and fully opaque.
        QCOMPARE(look.petExpression, away ? PetExpression::sleepy : PetExpression::normal);
        QCOMPARE(look.petOpacity, away ? 0.55 : 1.0);
        QCOMPARE(look.badge.has_value(), !badgeName.isEmpty());
        QCOMPARE(look.badgeAccessibleName, badgeName);
        // The presence text must match Friend::statusText for the same moment exactly.
        QCOMPARE(look.presenceText, shown.statusText(now));
        QCOMPARE(look.squishButtonText, QStringLiteral("꾹 보내기"));
        QCOMPARE(look.squishAccessibleName, QStringLiteral("모찌곰에게 꾹 보내기"));
        QCOMPARE(look.explanation, QStringLiteral("모찌곰 화면의 펫이 소리 없이 살짝 출렁여요"));
        QCOMPARE(look.unfriendQuestion, QStringLiteral("모찌곰과 친구를 끊을까요?"));
        const FriendProfileLook cooling = FriendProfileLook::make(shown, true, false, now);
        QCOMPARE(cooling.squishButtonText, QStringLiteral("꾹 보냈어요"));
        QVERIFY(!cooling.squishEnabled);
        QCOMPARE(cooling.squishOpacity, 0.45);
        // With a Latin name, the expected question still uses the particle 와.
        shown.name = QStringLiteral("Sam");
        QCOMPARE(FriendProfileLook::make(shown, false, true, now).unfriendQuestion,
            QStringLiteral("Sam와 친구를 끊을까요?"));
    }

    // Shown, the page loads the friend's together record into the store and the chart.
    void showingThePageLoadsTheTogetherRecord()
    {
        const qint64 id = listedFriend(QStringLiteral("모찌"));
        auto page = makePage(QString::number(id));
        page->show();
        // Showing alone must start the request; QTRY waits for the answer to reach the store and
        // then the chart.
        QTRY_VERIFY(f->store->together().contains(QString::number(id)));
        QTRY_COMPARE(page->grass()->calendar().togetherCount(), 1);
        QCOMPARE(page->grass()->countText(), QStringLiteral("최근 4개월 중 1일"));
        // Exactly one GET: showing must not ask twice.
        QCOMPARE(f->count(QStringLiteral("GET"), togetherRoute), 1);
    }

    // A page left (hidden or gone) or switched to another friend while the record is on its
    // way: the late answer changes nothing. Showing the page again asks again.
    void aLateTogetherAnswerAfterLeavingChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("hidden") << "hidden";
        QTest::newRow("destroyed") << "destroyed";
        QTest::newRow("switched") << "switched";
    }
    void aLateTogetherAnswerAfterLeavingChangesNothing()
    {
        QFETCH(QString, how);
        const qint64 id = listedFriend(QStringLiteral("모찌"));
        // Only the first together request is delayed, so a request made after showing again is
        // answered at once.
        f->service.injectFault(QStringLiteral("GET"), togetherRoute, Fault::delay(300).only(1));
        auto page = makePage(QString::number(id));
        page->show();
        // Waits until the request has left, so the answer really arrives after the page is left.
        QTRY_COMPARE(f->count(QStringLiteral("GET"), togetherRoute), 1);
        if (how == QLatin1String("hidden"))
            page->hide();
        else if (how == QLatin1String("destroyed"))
            page.reset();
        else
            page->setFriendID(QStringLiteral("999999"));
        // Long enough for the delayed answer to arrive before settling.
        QTest::qWait(450);
        QVERIFY(f->settle());
        // The late answer is dropped, not stored for the friend.
        QVERIFY(!f->store->together().contains(QString::number(id)));
        // Only the hidden page still exists for the same friend; showing it again must send a
        // fresh request.
        if (how == QLatin1String("hidden")) {
            page->show();
            QTRY_VERIFY(f->store->together().contains(QString::number(id)));
        }
    }

    void unfriendingAsksFirst()
    {
        const qint64 id = listedFriend(QStringLiteral("모찌곰"));
        auto page = makePage(QString::number(id));
        page->show();
        QVERIFY(page->unfriendButton()->isVisible());
        QVERIFY(!page->unfriendQuestion()->isVisible());

        // The first press only opens the question and hides both the hide and unfriend buttons.
        click(page->unfriendButton());
        QVERIFY(page->isConfirmingUnfriend());
        QVERIFY(!page->hideButton()->isVisible() && !page->unfriendButton()->isVisible());
        QVERIFY(page->unfriendQuestion()->isVisible());
        QCOMPARE(page->unfriendQuestion()->text(), QStringLiteral("모찌곰과 친구를 끊을까요?"));
        QVERIFY(page->confirmButton()->isVisible() && page->cancelButton()->isVisible());
        // Cancelling restores the buttons and emits no back.
        click(page->cancelButton());
        QVERIFY(!page->isConfirmingUnfriend());
        QVERIFY(page->unfriendButton()->isVisible());
        QCOMPARE(backs, 0);

        click(page->unfriendButton());
        click(page->confirmButton());
        // Back at once, before the service has answered.
        QCOMPARE(backs, 1);
        // The friend leaves the store at once, before settling, so the list changes before the
        // DELETE is answered.
        QVERIFY(f->store->friends().isEmpty());
        QVERIFY(f->settle());
        QCOMPARE(f->count(QStringLiteral("DELETE"), QStringLiteral("/api/v1/friends/{id}")), 1);
    }

    // Hiding goes back at once, and stays so when the service then refuses.
    void hidingGoesBackAtOnce()
    {
        const qint64 id = listedFriend(QStringLiteral("모찌"));
        f->service.injectFault(QStringLiteral("PUT"), QStringLiteral("/api/v1/friends/{id}/hidden"),
            Fault::error(500, QStringLiteral("BOOM")).only(1));
        auto page = makePage(QString::number(id));
        page->show();
        QCOMPARE(page->hideButton()->toolTip(), QStringLiteral("친구 관계와 함께한 날은 그대로예요"));
        click(page->hideButton());
        QCOMPARE(backs, 1);
        QVERIFY(f->store->friends().isEmpty());
        QVERIFY(f->settle());
        QCOMPARE(f->count(QStringLiteral("PUT"), QStringLiteral("/api/v1/friends/{id}/hidden")), 1);
        // Still one back after the refusal has settled: the failure does not emit back a second
        // time.
        QCOMPARE(backs, 1);
    }

    // Two quick presses send one squish: the first starts the cooldown, which turns the button
    // unavailable (it keeps the focus) and changes its text, said as its description.
    void twoQuickSquishesSendOne()
    {
        const qint64 id = listedFriend(QStringLiteral("모찌"));
        auto page = makePage(QString::number(id));
        page->show();
        QCOMPARE(page->squishButton()->accessibleName(), QStringLiteral("모찌에게 꾹 보내기"));
        click(page->squishButton());
        // This second press lands during the cooldown and sends nothing.
        click(page->squishButton());
        QTRY_COMPARE(page->squishButton()->text(), QStringLiteral("꾹 보냈어요"));
        // In cooldown the button is reported disabled to accessibility, with the same 0.45 opacity
        // as the cooldown look.
        QVERIFY(page->squishButton()->isConfirming());
        QVERIFY(QAccessible::queryAccessibleInterface(page->squishButton())->state().disabled);
        QCOMPARE(page->squishButton()->accessibleDescription(), QStringLiteral("꾹 보냈어요"));
        QCOMPARE(page->squishButton()->opacity(), 0.45);
        QVERIFY(f->settle());
        // One POST for two presses.
        QCOMPARE(f->count(QStringLiteral("POST"), QStringLiteral("/api/v1/friends/{id}/squishes")), 1);
    }

    // The sample friends' pages in both appearances: the stage, the ink button, the lawn and
    // the badge. Kept as screenshots with KERPLIN_SCREENSHOT_DIR set.
    void thePageInEachAppearance_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::addColumn<QString>("id");
        QTest::newRow("light, working") << Appearance::light << "1";
        QTest::newRow("dark, working") << Appearance::dark << "1";
        QTest::newRow("light, away") << Appearance::light << "3";
        QTest::newRow("dark, away") << Appearance::dark << "3";
    }
    void thePageInEachAppearance()
    {
        QFETCH(Appearance, appearance);
        QFETCH(QString, id);
        // The page is built in light and switched afterwards, so the test checks a repaint rather
        // than a first paint.
        AppearanceFixture look(Appearance::light);
        f->defaults.setBool(SampleFriendsSwitch::key, true);
        // A new store is made after the switch is set so that it reads it; it is not started here.
        f->makeStore();
        auto page = makePage(id);
        // The popover's glass is behind every page and its ink is the default text colour;
        // here, the page's own background colour and the same ink.
        page->setAutoFillBackground(true);
        // The palette holds resolved colours, so it must be set again after every appearance
        // switch.
        const auto paintGround = [&] {
            QPalette colours = page->palette();
            colours.setColor(QPalette::Window, Palette::background().resolved(look.appearance()));
            colours.setColor(QPalette::WindowText, Palette::ink().resolved(look.appearance()));
            page->setPalette(colours);
        };
        paintGround();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Switched after the page is built: it repaints with the other colours.
        look.set(appearance);
        paintGround();
        // Gives the switched appearance time to repaint before grabbing.
        QTest::qWait(30);
        const QImage image = page->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor ground = Palette::background().resolved(appearance);
        keepShot(onGround(image, ground, 18),
            QStringLiteral("friend-profile-%1-%2")
                .arg(id, appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light")));

        const bool away = id == QLatin1String("3");
        QCOMPARE(page->look().away, away);
        QCOMPARE(page->petTile()->badge()->isVisible(), !away);
        if (!away)
            QCOMPARE(page->petTile()->badge()->accessibleName(), QStringLiteral("상태: 공부"));
        // The stage rect is in the tile's coordinates, so it is moved into the page's coordinates
        // to match the grabbed image.
        const QRect stage
            = page->petTile()->stageRect().translated(page->petTile()->mapTo(page.get(), QPoint()));
        // An inset of 4 keeps anti-aliased edges out of the count.
        QVERIFY(count(image, stage.adjusted(4, 4, -4, -4), Palette::stage().resolved(appearance)) > 2000);
        const QRect button = page->squishButton()->geometry();
        // Inset 14 across and 4 down to skip the rounded ends; more than 3000 ink pixels shows a
        // filled ink button.
        QVERIFY(count(image, button.adjusted(14, 4, -14, -4), Palette::ink().resolved(appearance)) > 3000);
        const QRect canvas = QRect(page->grass()->canvas()->mapTo(page.get(), QPoint()), QSize(304, 132));
        const auto& lawn = Palette::lawn();
        // lawn[0] is the colour counted for empty days; lawn[1] to lawn[3] are counted together
        // below as filled days.
        QVERIFY(count(image, canvas, lawn[0].resolved(appearance)) > 2000);
        int filled = 0;
        for (int level = 1; level < 4; ++level)
            filled += count(image, canvas, lawn[std::size_t(level)].resolved(appearance));
        QVERIFY(filled > 1000);
        // Today's outline in ink.
        QVERIFY(count(image, canvas, Palette::ink().resolved(appearance), 24) > 20);

        // Held, the button shrinks about its centre on screen; let go, it grows back.
        const QImage rest = onScreen(*page);
        // Two pixels inside the button's left edge at mid-height: ink at rest, ground once the
        // button has shrunk.
        const QPoint edge(button.left() + 2, button.center().y());
        QVERIFY(near(rest.pixelColor(edge), Palette::ink().resolved(appearance), 4));
        QTest::mousePress(page->squishButton(), Qt::LeftButton);
        // The press animation runs on the fixture's scheduler, so it only moves when advanced.
        f->scheduler.advance(std::chrono::milliseconds(100));
        const QImage held = onScreen(*page);
        QVERIFY(near(held.pixelColor(edge), ground, 24));
        // The centre stays ink while held, showing the button shrinks about its centre rather than
        // moving.
        QVERIFY(near(held.pixelColor(button.center()), rest.pixelColor(button.center()), 24));
        keepShot(onGround(held, ground, 18),
            QStringLiteral("friend-profile-%1-%2-held")
                .arg(id, appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // Let go off the button with no move first (a jump of the pointer): no squish, and it
        // grows back all the same.
        QTest::mouseRelease(page->squishButton(), Qt::LeftButton, {}, QPoint(-8, -8));
        // Delivers the release outside the button before the shrink animation is advanced back.
        QCoreApplication::processEvents();
        f->scheduler.advance(std::chrono::milliseconds(100));
        // The button's area must match the resting image pixel for pixel once grown back.
        QCOMPARE(onScreen(*page).copy(button), rest.copy(button));
    }
};

KERPLIN_TEST(FriendProfileViewTest)
#include "FriendProfileViewTest.moc"
