/*
 * Tests the pet chooser in two layers: PetChooserModel is driven directly in virtual time through
 * the fixture's scheduler and clock, with a sound that records each kind it plays, and the
 * PetChooser widget is shown on screen and driven by mouse clicks and accessibility actions. The
 * model tests check how looking at a kind sets the preview, the shown kind and shownChanged, and
 * when the squash bounce starts. The widget tests check the stage pet's cross-fade, the confirm
 * button, the in-use badge, the lineup buttons' states and accessible texts, and the worn
 * decoration. Each test builds its own fixture, so no state carries from one test to the next.
 */
#include "customize/PetChooser.h"

#include "CustomizeFixture.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "customize/CurrentPetRow.h"
#include "customize/CustomizeTab.h"
#include "customize/CustomizeTabBar.h"
#include "customize/LineupButton.h"
#include "customize/PetChooserModel.h"
#include "pet/SquishyPet.h"
#include "ui/InUseBadge.h"
#include "ui/RoundedTextButton.h"

#include <QAccessible>
#include <QSignalSpy>

#include <memory>

using namespace kerplin;
using namespace kerplin::test;

namespace {
// The pet tab's bar, made on the chooser's stage as the customize page makes it.
PetChooser::MakeTabs tabsOn(AppState& state)
{
    // The lambda captures `state` by reference, so the AppState given to tabsOn must outlive every
    // chooser built with it; in each test it is the fixture's own state.
    return [&state](QWidget* stage) { return new CustomizeTabBar(state, CustomizeTab::pet, stage); };
}

// The bounce's resting target: model.bounce().target() equals this before a delayed bounce has
// started and again once its steps are done.
const QPointF rest(1, 1);

// Members are initialised before the constructor body runs, so `model` is built from `state`
// before the body sets the pet kind to choco; the tests then treat choco as the current pet, for
// example when looking at choco ends the preview.
struct ChooserModelFixture : CustomizeFixture
{
    ChooserModelFixture() { state.petKind = PetKind::choco; }
    PetChooserModel model {state, sound(), scheduler, clock};
    // The target the bounce is heading for, not the squish drawn now; squishAt(clock.now()) gives
    // the drawn value, which can lag behind the target while it springs.
    QPointF squishTarget() const { return model.bounce().target(); }
};
} // namespace

// Looking at and choosing pets, as a state machine in virtual time with a recording sound, and
// on the widget with real clicks.
class PetChooserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs the next test twice, once with sound on and once off; only the recorded sounds should
    // differ between the rows.
    void lookingAtAnotherKindPreviewsItAndBouncesLater_data()
    {
        QTest::addColumn<bool>("soundOn");
        QTest::newRow("sound on") << true;
        QTest::newRow("sound off") << false;
    }
    // Looking at peanut while choco is shown switches the preview and the shown kind at once and
    // emits shownChanged with true. The bounce is delayed, so the timeline is traced step by step:
    // at 149 ms nothing has moved yet, at 150 ms the target is flat, at 230 ms tall, and at 330 ms
    // it is back at rest.
    void lookingAtAnotherKindPreviewsItAndBouncesLater()
    {
        QFETCH(bool, soundOn);
        ChooserModelFixture f;
        f.state.soundOn = soundOn;
        QSignalSpy shownChanged(&f.model, &PetChooserModel::shownChanged);

        f.model.lookAt(PetKind::peanut);
        // The look plays the kind's sound only while sound is on; the list stays empty otherwise.
        QCOMPARE(f.sounds, soundOn ? QList {PetKind::peanut} : QList<PetKind>());
        QCOMPARE(f.model.preview(), PetKind::peanut);
        QCOMPARE(f.model.shown(), PetKind::peanut);
        QVERIFY(!f.model.isCurrent());
        QCOMPARE(shownChanged.count(), 1);
        // The signal's argument is true here, where the stage cross-fades from one kind to
        // another; choose() below emits false.
        QCOMPARE(shownChanged.first().first().toBool(), true);

        // The bounce waits 0.15 s for the fade, then runs its three steps.
        f.scheduler.advance(std::chrono::milliseconds(149));
        // One millisecond short of the 150 ms delay, so the target is still the resting one.
        QCOMPARE(f.squishTarget(), rest);
        f.scheduler.advance(std::chrono::milliseconds(1));
        // At 150 ms in total the first step begins.
        QCOMPARE(f.squishTarget(), PetBounce::flat);
        f.scheduler.advance(std::chrono::milliseconds(80));
        // 80 ms later, 230 ms in total, the second step begins.
        QCOMPARE(f.squishTarget(), PetBounce::tall);
        f.scheduler.advance(std::chrono::milliseconds(100));
        // At 330 ms in total the third step aims back at rest.
        QCOMPARE(f.squishTarget(), rest);
        // The target is rest already, but the drawn squish is still springing toward it.
        QCOMPARE(f.model.bounce().squishAt(f.clock.now()) == rest, false); // springing back
        f.scheduler.advance(std::chrono::seconds(2));
        // Two seconds on, the drawn squish has settled at rest.
        QCOMPARE(f.model.bounce().squishAt(f.clock.now()), rest);
        // Looking never chooses: AppState keeps its pet kind.
        QCOMPARE(f.state.petKind(), PetKind::choco);
    }

    // A second look at the kind already shown replays its sound and starts the bounce with no
    // delay, since there is no fade to wait for; shownChanged stays silent because the stage does
    // not change.
    void lookingAtTheShownKindBouncesAtOnce()
    {
        ChooserModelFixture f;
        f.state.soundOn = true;
        f.model.lookAt(PetKind::butter);
        // Lets the first look's delayed bounce finish, so the flat target checked below can only
        // come from the second look.
        f.scheduler.advanceSeconds(1);
        // Drops the first look's sound so that only the second look's sound is counted.
        f.sounds.clear();
        QSignalSpy shownChanged(&f.model, &PetChooserModel::shownChanged);

        f.model.lookAt(PetKind::butter);
        QCOMPARE(f.sounds, QList {PetKind::butter});
        QCOMPARE(f.squishTarget(), PetBounce::flat);
        QCOMPARE(shownChanged.count(), 0);
        QCOMPARE(f.model.preview(), PetKind::butter);
    }

    // Looking back at the current pet clears the preview and makes the model current again.
    void lookingAtTheCurrentPetEndsThePreview()
    {
        ChooserModelFixture f;
        f.model.lookAt(PetKind::sherbet);
        f.model.lookAt(PetKind::choco);
        QCOMPARE(f.model.preview(), std::nullopt);
        QCOMPARE(f.model.shown(), PetKind::choco);
        // Both looks scheduled a delayed bounce, and the second look does not remove the first, so
        // two tasks are still waiting.
        QVERIFY(f.model.isCurrent());
        // Each look planned its own bounce; neither is cancelled.
        QCOMPARE(f.scheduler.pendingCount(), 2);
    }

    // choose() makes the shown kind the user's pet, clears the preview and bounces at once;
    // shownChanged is emitted with false, because the kind on the stage stays the same.
    void choosingMakesTheShownKindThePetAndBouncesAtOnce()
    {
        ChooserModelFixture f;
        f.model.lookAt(PetKind::hobbang);
        // Lets the look's delayed bounce run out, so the flat target seen after choose() comes
        // from choose's own immediate bounce.
        f.scheduler.advanceSeconds(1);
        QSignalSpy shownChanged(&f.model, &PetChooserModel::shownChanged);

        f.model.choose();
        QCOMPARE(f.state.petKind(), PetKind::hobbang);
        QCOMPARE(f.model.preview(), std::nullopt);
        QCOMPARE(f.model.shown(), PetKind::hobbang);
        QCOMPARE(f.squishTarget(), PetBounce::flat);
        QCOMPARE(shownChanged.count(), 1);
        QCOMPARE(shownChanged.first().first().toBool(), false); // no cross-fade
    }

    // pressPet plays the shown kind's sound, reading soundOn at each press rather than when the
    // model was built.
    void pressingTheStagePetSoundsOnlyWhenOn()
    {
        ChooserModelFixture f;
        f.model.lookAt(PetKind::honeycomb);
        f.state.soundOn = false;
        f.sounds.clear();
        f.model.pressPet();
        QVERIFY(f.sounds.isEmpty());
        f.state.soundOn = true;
        f.model.pressPet();
        QCOMPARE(f.sounds, QList {PetKind::honeycomb});
    }

    // Drives the real widget with mouse clicks, from choco as the current pet through a preview of
    // peanut to choosing it.
    void clicksOnTheWidget()
    {
        CustomizeFixture f;
        f.state.petKind = PetKind::choco;
        f.state.soundOn = true;
        // The chooser is built from the state, an empty decoration catalog, the recording sound,
        // the scheduler, the clock and the pet tab's bar factory.
        PetChooser chooser({f.state, {}, f.sound(), f.scheduler, f.clock}, tabsOn(f.state));
        // The height comes from heightForWidth at width 324, so the layout gets all the room it
        // asks for at that width.
        chooser.resize(324, chooser.heightForWidth(324));
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));

        QCOMPARE(chooser.shownName(), QStringLiteral("초코"));
        // With choco both current and shown, the in-use badge and the current row are visible and
        // the confirm button is hidden.
        QVERIFY(chooser.inUseBadge()->isVisible());
        QVERIFY(chooser.currentRow()->isVisible());
        QVERIFY(!chooser.confirmButton()->isVisible());
        QVERIFY(chooser.lineupButton(PetKind::choco)->isCurrent());

        // The raw pointer is kept to show that a look at another kind puts a new SquishyPet on the
        // stage.
        SquishyPet* before = chooser.pet();
        QTest::mouseClick(chooser.lineupButton(PetKind::peanut), Qt::LeftButton);
        QCOMPARE(f.sounds, QList {PetKind::peanut});
        QCOMPARE(chooser.shownName(), QStringLiteral("땅콩"));
        QCOMPARE(chooser.description(), QStringLiteral("오돌토돌 땅콩. 누르면 통 하고 튀어요."));
        QVERIFY(!chooser.inUseBadge()->isVisible());
        QVERIFY(chooser.confirmButton()->isVisible());
        QCOMPARE(chooser.confirmButton()->accessibleName(), QStringLiteral("땅콩으로 바꾸기"));
        // The stage now holds a different SquishyPet, built for peanut.
        QVERIFY(chooser.pet() != before);
        QCOMPARE(chooser.pet()->inputs().kind, PetKind::peanut);
        QVERIFY(chooser.lineupButton(PetKind::peanut)->isShown());
        // Each lineup button says what the stage says of its kind, and which is the user's pet.
        QCOMPARE(chooser.lineupButton(PetKind::peanut)->accessibleDescription(), chooser.description());
        QCOMPARE(chooser.lineupButton(PetKind::choco)->accessibleDescription(),
            QStringLiteral("지금 쓰는 펫이에요."));
        // Both pets stand on the stage while they cross-fade; the old one goes after 0.2 s.
        QPointer<SquishyPet> old = before;
        // Before the fade ends, the old pet still exists.
        QVERIFY(old);
        // 0.3 s of virtual time is past the 0.2 s cross-fade, so the old pet has been handed over
        // for deletion.
        f.scheduler.advanceSeconds(0.3);
        // Objects removed with deleteLater are destroyed only when DeferredDelete events are
        // delivered; without this call the QPointer would still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old);
        // After the fade, the shown kind's button is at full opacity and the current, unshown
        // choco button is dimmed.
        QCOMPARE(chooser.lineupButton(PetKind::peanut)->opacity(), 1.0);
        QCOMPARE(chooser.lineupButton(PetKind::choco)->opacity(), LineupButton::dimmed);

        SquishyPet* shown = chooser.pet();
        QTest::mouseClick(chooser.confirmButton(), Qt::LeftButton);
        QCOMPARE(f.state.petKind(), PetKind::peanut);
        // Choosing the kind already on the stage keeps the same pet object, so nothing is faded.
        QCOMPARE(chooser.pet(), shown); // no cross-fade
        QVERIFY(chooser.inUseBadge()->isVisible());
        QVERIFY(chooser.currentRow()->isVisible());
        QVERIFY(!chooser.confirmButton()->isVisible());
        // QTRY_VERIFY processes events until the check holds or its timeout passes, since the
        // current mark may follow the state change only after events run.
        QTRY_VERIFY(chooser.lineupButton(PetKind::peanut)->isCurrent());
        QVERIFY(!chooser.lineupButton(PetKind::choco)->isCurrent());
        // The new current button joins the current-pet sentence and the kind's description;
        // choco's button is neither shown nor current, so its description becomes empty.
        QCOMPARE(chooser.lineupButton(PetKind::peanut)->accessibleDescription(),
            QStringLiteral("지금 쓰는 펫이에요. 오돌토돌 땅콩. 누르면 통 하고 튀어요."));
        QCOMPARE(chooser.lineupButton(PetKind::choco)->accessibleDescription(), QString());
        QCOMPARE(chooser.pet()->accessibleName(), QStringLiteral("땅콩 눌러 보기"));
    }

    // The stage's pet squashes flat on screen, not only in a grab, when the shown kind is looked at
    // again.
    void theBounceShowsOnScreen()
    {
        // Checks the bounce on the screen grab itself, by measuring how far down the pet's top
        // moves.
        CustomizeFixture f;
        f.state.petKind = PetKind::choco;
        PetChooser chooser({f.state, {}, f.sound(), f.scheduler, f.clock}, tabsOn(f.state));
        chooser.resize(324, chooser.heightForWidth(324));
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // The pet's rectangle in the chooser's coordinates, the same coordinates the grab uses.
        const QRect pet = QRect(chooser.pet()->mapTo(&chooser, QPoint()), chooser.pet()->size());
        // The pet's top: the first row down its middle that differs from the stage's ground.
        const int middle = pet.center().x();
        const auto top = [&](const QImage& image) {
            const QRgb ground = image.pixel(middle, 2);
            for (int y = 2; y < pet.bottom(); ++y)
                for (int x = middle - 20; x <= middle + 20; ++x)
                    if (image.pixel(x, y) != ground)
                        return y;
            return pet.bottom();
        };
        const int standing = top(onScreen(chooser));
        // choco is both current and shown, so clicking it bounces at once, as in
        // lookingAtTheShownKindBouncesAtOnce.
        QTest::mouseClick(chooser.lineupButton(PetKind::choco), Qt::LeftButton);
        // 70 ms in is still within the flat step, which lasts 80 ms.
        f.scheduler.advance(std::chrono::milliseconds(70));
        const int flat = top(onScreen(chooser));
        // Squashed, the top must sit at least 5 rows lower than when standing; the message prints
        // both rows.
        QVERIFY2(flat - standing >= 5, qPrintable(QStringLiteral("%1 %2").arg(standing).arg(flat)));
        f.scheduler.advanceSeconds(1);
        // After a second the pet stands again, within one row of where it started.
        QVERIFY(std::abs(top(onScreen(chooser)) - standing) <= 1);
    }

    // Accessibility presses each lineup button through the chooser's look, exactly as a click:
    // the stage, the confirm button and the selected trait follow; nothing toggles on its own.
    void eachLineupButtonsAccessiblePressLooksAtItsKind()
    {
        // Presses each kind's button in enum order through its accessibility action and checks
        // that each press is a look like a click.
        CustomizeFixture f;
        f.state.petKind = PetKind::choco;
        f.state.soundOn = true;
        PetChooser chooser({f.state, {}, f.sound(), f.scheduler, f.clock}, tabsOn(f.state));
        chooser.resize(324, chooser.heightForWidth(324));
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        for (PetKind kind : EnumCases<PetKind>::all) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(chooser.lineupButton(kind));
            QVERIFY(node);
            QCOMPARE(node->role(), QAccessible::Button);
            // Each button's accessible name is its kind's name followed by a fixed suffix.
            QCOMPARE(node->text(QAccessible::Name), name(kind) + QStringLiteral(" 보기"));
            QVERIFY(node->actionInterface());
            // The buttons offer a press action but no toggle, so assistive tools do not treat them
            // as on/off switches.
            QVERIFY(
                !node->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // The press played the kind's sound, as a click would.
            QCOMPARE(f.sounds.last(), kind);
            QCOMPARE(chooser.shownName(), name(kind));
            QVERIFY(node->state().selected);
            // The confirm button appears only for a kind that is not the current pet, choco.
            QCOMPARE(chooser.confirmButton()->isVisible(), kind != PetKind::choco);
            if (kind != PetKind::choco)
                QCOMPARE(
                    chooser.confirmButton()->accessibleName(), nameWithRo(kind) + QStringLiteral(" 바꾸기"));
            // Only the button of the kind just looked at reports being selected.
            for (PetKind other : EnumCases<PetKind>::all) {
                if (other != kind)
                    QVERIFY(!QAccessible::queryAccessibleInterface(chooser.lineupButton(other))
                                 ->state()
                                 .selected);
            }
            // Half a second lets this look's fade and bounce finish before the next press.
            f.scheduler.advanceSeconds(0.5);
        }
        // Looking at every kind in turn never changed the user's pet.
        QCOMPARE(f.state.petKind(), PetKind::choco);
    }

    // The stage pet takes its decoration from the worn id, matched against the chooser's catalog.
    void theStagePetWearsTheWornDecoration()
    {
        CustomizeFixture f;
        const auto hat = testDecoration(
            QStringLiteral("hat"), QStringLiteral("winter"), QStringLiteral("12-1"), QStringLiteral("2-28"));
        f.state.wornDecorationID = QStringLiteral("hat");
        // The catalog holds only `hat`, so the worn id `hat` finds it.
        PetChooser chooser({f.state, {hat}, f.sound(), f.scheduler, f.clock}, tabsOn(f.state));
        QCOMPARE(chooser.pet()->inputs().decoration, hat);
        // Taken off, or an id the catalog does not know: none.
        f.state.wornDecorationID = QStringLiteral("gone");
        // QTRY_COMPARE keeps processing events until the pet's inputs drop the decoration or the
        // timeout passes.
        QTRY_COMPARE(chooser.pet()->inputs().decoration, std::nullopt);
    }
};

KERPLIN_TEST(PetChooserTest)
#include "PetChooserTest.moc"
