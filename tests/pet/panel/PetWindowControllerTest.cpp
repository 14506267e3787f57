/*
 * Checks how the pet's window controller places, resizes, drags and walks its panel. It drives the
 * controller through an OwnPet fixture of fake screens, pointer, window and sign-in flag, in
 * virtual time with scripted random draws. Each test sets the fixture's state before calling
 * make(), because the controller reads the current settings, screens and conditions when it is
 * built. Stored placement is read back from the petX and petY keys of the fixture's defaults, and
 * the fake window records every frame it is given. Press, drag and release are sent as pressBegan,
 * dragChanged and dragEnded, with the pointer moved between them.
 */
#include "pet/PetWindowController.h"

#include "FakeDesktop.h"
#include "ScriptedRandom.h"
#include "StateFixture.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "pet/PetDisplaySize.h"

#include <memory>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// The own pet's controller over a fake window, screens and pointer, in virtual time, with the
// application state on a settings file of its own.
struct OwnPet
{
    // Declared before the scheduler so that its clock already exists when the scheduler's
    // initializer takes its address.
    StateFixture fixture;
    std::unique_ptr<AppState> state;
    VirtualScheduler scheduler {&fixture.clock};
    ScriptedRandom random {{}, 0.0}; // rests of 2 s unless a test scripts more
    FakeScreens screens;
    FakePointer pointer;
    Published<bool> signedIn {false};
    FakeWindow window;
    QList<PetKind> sounds;
    int soundPreparations = 0;
    // Declared last so it is destroyed first, before the window, screens, pointer and state it was
    // built over.
    std::unique_ptr<PetWindowController> controller;

    OwnPet()
    {
        // Medium gives the 128-point panel that most expectations below assume.
        state = fixture.makeState();
        state->petSize = PetSize::medium;
        // One 1440 x 900 screen whose visible frame starts 25 points up. The base line the tests
        // expect, y 29, is 25 + 4.
        screens.list = {screen({0, 0, 1440, 900}, {0, 25, 1440, 875})};
    }

    PetWindowController& make()
    {
        // The window's own screen is the first listed, taken when the controller is built. A test
        // that empties the list afterwards must reset it itself.
        window.own = screens.list.value(0);
        // The two callbacks record each kind the controller asks to sound and count its requests
        // to prepare sounds.
        PetWindowController::Environment env {screens, pointer, signedIn, {scheduler, random, fixture.clock},
            [this](PetKind kind) { sounds << kind; }, [this] { ++soundPreparations; }};
        controller = std::make_unique<PetWindowController>(*state, window, env);
        return *controller;
    }

    // Reports nothing unless both keys are present. The controller itself reads a missing petY as
    // 0, as initialOrigin shows.
    std::optional<QPointF> storedOrigin() const
    {
        const auto x = fixture.defaults->doubleValue(QStringLiteral("petX"));
        const auto y = fixture.defaults->doubleValue(QStringLiteral("petY"));
        if (!x || !y)
            return std::nullopt;
        return QPointF(*x, *y);
    }

    // All four conditions of wandering on.
    void allowWandering()
    {
        state->wander = true;
        state->showPet = true;
        state->status = ActivityStatus::working;
        signedIn = true;
    }
};

} // namespace

class PetWindowControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The default corner comes from the visible frame: x is 1440 - 128 - 24 = 1288 and y is 25 + 4
    // = 29.
    void initialOrigin_data()
    {
        QTest::addColumn<std::optional<double>>("storedX");
        QTest::addColumn<std::optional<double>>("storedY");
        QTest::addColumn<QRectF>("origin");

        QTest::newRow("first launch: bottom right of the visible frame")
            << std::optional<double>() << std::optional<double>() << QRectF(1288, 29, 128, 128);
        QTest::newRow("a stored point on the screen")
            << std::optional(100.0) << std::optional(100.0) << QRectF(100, 100, 128, 128);
        QTest::newRow("a stored point on no screen")
            << std::optional(2000.0) << std::optional(100.0) << QRectF(1288, 29, 128, 128);
        // (100.5, 0) is accepted even though it lies below the visible frame's bottom at 25.
        QTest::newRow("a missing petY reads as 0")
            << std::optional(100.5) << std::optional<double>() << QRectF(100.5, 0, 128, 128);
    }
    void initialOrigin()
    {
        QFETCH(std::optional<double>, storedX);
        QFETCH(std::optional<double>, storedY);
        QFETCH(QRectF, origin);

        OwnPet pet;
        if (storedX)
            pet.fixture.defaults->setDouble(QStringLiteral("petX"), *storedX);
        if (storedY)
            pet.fixture.defaults->setDouble(QStringLiteral("petY"), *storedY);
        // Counting writes first lets the check below tell whether placing the panel wrote petX or
        // petY.
        const int writes = pet.fixture.defaults->writeCount();
        pet.make();
        QCOMPARE(pet.window.frame(), origin);
        QVERIFY(!pet.window.isPresented());
        QVERIFY(!pet.controller->shownFrame());
        // Placing the panel stores nothing.
        QCOMPARE(pet.fixture.defaults->writeCount(), writes);
    }

    void initialOriginWithoutTheMainScreen_data()
    {
        QTest::addColumn<QList<ScreenInfo>>("screens");
        QTest::addColumn<int>("mainIndex");
        QTest::addColumn<QPointF>("origin");

        // With the small 96-point pet, the main screen gives 1440 - 96 - 24 = 1320. The first
        // screen gives -800 + 800 - 96 - 24 = -120 with y 0 + 4 = 4. With no screen listed, the
        // 1280-wide default gives 1160 with y 4.
        const ScreenInfo left = screen({-800, 0, 800, 600}, {-800, 0, 800, 570});
        const ScreenInfo right = screen({0, 0, 1440, 900}, {0, 25, 1440, 875});
        QTest::newRow("the main screen, not the first") << QList {left, right} << 1 << QPointF(1320, 29);
        QTest::newRow("no main screen: the first") << QList {left, right} << -1 << QPointF(-120, 4);
        QTest::newRow("no screen at all: 1280 x 800") << QList<ScreenInfo>() << -1 << QPointF(1160, 4);
    }
    void initialOriginWithoutTheMainScreen()
    {
        QFETCH(QList<ScreenInfo>, screens);
        QFETCH(int, mainIndex);
        QFETCH(QPointF, origin);

        OwnPet pet;
        pet.state->petSize = PetSize::small;
        // With petY unset it reads as 0, so (5000, 0) lies on no screen and every row falls back
        // to a default corner.
        pet.fixture.defaults->setDouble(QStringLiteral("petX"), 5000); // on no screen
        pet.screens.list = screens;
        pet.screens.mainIndex = mainIndex;
        pet.make();
        QCOMPARE(pet.window.frame(), QRectF(origin, QSizeF(96, 96)));
    }

    void resizeKeepsTheBottomCentreWithinTheVisibleFrame_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<bool>("onAScreen");
        QTest::addColumn<QPointF>("origin");

        // Medium 128 grows to huge 192 about the bottom centre. From x 600 the centre is 664,
        // giving 664 - 96 = 568. From 1288 the result 1256 would overrun 1440, so it is held at
        // 1440 - 192 = 1248. A y of 0 is raised to the visible bottom, 25.
        QTest::newRow("clamped at the right edge") << QPointF(1288, 29) << true << QPointF(1248, 29);
        QTest::newRow("free to keep its centre line") << QPointF(600, 29) << true << QPointF(568, 29);
        QTest::newRow("below the visible frame") << QPointF(600, 0) << true << QPointF(568, 25);
        QTest::newRow("no screen: nothing clamps") << QPointF(1288, 29) << false << QPointF(1256, 29);
    }
    void resizeKeepsTheBottomCentreWithinTheVisibleFrame()
    {
        QFETCH(QPointF, start);
        QFETCH(bool, onAScreen);
        QFETCH(QPointF, origin);

        OwnPet pet;
        pet.make();
        // Clearing the list and the window's own screen leaves nothing to clamp against, so the
        // unclamped 1256 stands.
        if (!onAScreen) {
            pet.screens.list.clear();
            pet.window.own.reset();
        }
        pet.window.rect.moveTo(start);
        QList<PetSize> resized;
        QObject::connect(
            pet.controller.get(), &PetWindowController::resized, [&](PetSize size) { resized << size; });
        PetSize drawnAtSetFrame = PetSize::small;
        // Records the size the view reports at the moment the window receives its new frame.
        pet.window.onSetFrame = [&](const QRectF&) { drawnAtSetFrame = pet.controller->display().size(); };

        pet.state->petSize = PetSize::huge;
        QCOMPARE(pet.window.frame(), QRectF(origin, QSizeF(192, 192)));
        // A resize stores the new origin, unlike the initial placement.
        QCOMPARE(pet.storedOrigin(), std::optional(origin));
        QCOMPARE(resized, QList {PetSize::huge});
        // The view is told the new size before the panel has it.
        QCOMPARE(drawnAtSetFrame, PetSize::huge);
    }

    void theSameSizeAgainDoesNothing()
    {
        OwnPet pet;
        pet.make();
        int resized = 0;
        QObject::connect(pet.controller.get(), &PetWindowController::resized, [&](PetSize) { ++resized; });
        // The window records every frame it is given, so an unchanged count shows that no frame
        // was set again.
        const qsizetype frames = pet.window.frames.size();
        const int writes = pet.fixture.defaults->writeCount();
        pet.state->petSize = PetSize::medium;
        QCOMPARE(pet.window.frames.size(), frames);
        QCOMPARE(resized, 0);
        // Only the setting itself was written again.
        QCOMPARE(pet.fixture.defaults->writeCount(), writes + 1);
        QVERIFY(!pet.storedOrigin());
    }

    void pressDragRelease_data()
    {
        QTest::addColumn<QList<QPointF>>("moves"); // pointer positions after the press at (1300, 60)
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<std::optional<QPointF>>("origin"); // where the panel ends, stored; none: unmoved

        using Moves = QList<QPointF>;
        // The press lands 12 points right of and 31 above the default origin (1288, 29), and a
        // drag keeps that offset. A move to 1304.1 therefore puts the origin at 1292.1.
        QTest::newRow("a click") << Moves {} << true << std::optional<QPointF>();
        QTest::newRow("a click with the sound off") << Moves {} << false << std::optional<QPointF>();
        // Each of these moves is exactly 4 from the press, so none starts a drag.
        QTest::newRow("exactly 4 points is no drag")
            << Moves {{1304, 60}, {1300, 64}, {1300, 56}} << true << std::optional<QPointF>();
        QTest::newRow("4.1 points is a drag")
            << Moves {{1304.1, 60}} << true << std::optional(QPointF(1292.1, 29));
        // The first move, 10 up, starts the drag, and the later small moves still count. Ending at
        // (1300, 61) gives origin (1288, 30).
        QTest::newRow("once dragging, every movement moves")
            << Moves {{1300, 70}, {1301, 70}, {1300, 61}} << true << std::optional(QPointF(1288, 30));
        // Nothing clamps while dragging: (-500, 2000) minus the press offset gives (-512, 1969).
        QTest::newRow("anywhere, off every screen")
            << Moves {{-500, 2000}} << false << std::optional(QPointF(-512, 1969));
    }
    void pressDragRelease()
    {
        QFETCH(QList<QPointF>, moves);
        QFETCH(bool, soundOn);
        QFETCH(std::optional<QPointF>, origin);

        OwnPet pet;
        pet.state->soundOn = soundOn;
        pet.state->petKind = PetKind::hobbang;
        pet.make();
        QList<bool> moving;
        // Collects every change of petIsMoving. A drag reports true then false; a click reports
        // nothing.
        pet.state->petIsMoving.subscribe(pet.controller.get(), [&](bool v) { moving << v; });
        const qint64 squishes = pet.state->day.squishCount();
        // Ready before the first press, so that it sounds at once, also should sound come on later.
        QCOMPARE(pet.soundPreparations, 1);

        pet.pointer.at = {1300, 60};
        // Every press counts a squish, and asks for the kind's sound when sound is on, whether or
        // not it becomes a drag.
        pet.controller->pressBegan();
        QCOMPARE(pet.state->day.squishCount(), squishes + 1);
        QCOMPARE(pet.sounds, soundOn ? QList {PetKind::hobbang} : QList<PetKind>());
        for (const QPointF& p : moves) {
            pet.pointer.at = p;
            pet.controller->dragChanged();
        }
        pet.controller->dragEnded();

        QCOMPARE(pet.window.origin(), origin.value_or(QPointF(1288, 29)));
        QCOMPARE(pet.storedOrigin(), origin);
        QCOMPARE(moving, origin ? (QList {true, false}) : QList<bool>());
        QCOMPARE(pet.state->petIsMoving(), false);
        // A movement after the release moves nothing.
        pet.pointer.at = {0, 0};
        pet.controller->dragChanged();
        QCOMPARE(pet.window.origin(), origin.value_or(QPointF(1288, 29)));
    }

    void aClickWhileRestingRestartsTheRest()
    {
        OwnPet pet;
        pet.make();
        pet.allowWandering();
        pet.scheduler.advanceSeconds(1.5);
        // The default draw of 0.0 gives a first rest of 2 s, so it is still running at 1.5 s. The
        // pushed 0.5 is used for the rest started again on release.
        pet.random.push(0.5); // the new rest: 4 s
        pet.controller->pressBegan();
        // The press cancels the pending rest, and nothing is scheduled until the release starts a
        // new one.
        QCOMPARE(pet.scheduler.pendingCount(), 0);
        pet.controller->dragEnded();
        QCOMPARE(pet.scheduler.nextDueInMs(), 4000);
        QVERIFY(!pet.storedOrigin());
    }

    void aClickDuringAWalkEndsItWhereThePetStands()
    {
        OwnPet pet;
        pet.random.push(0.0); // rest 2 s
        // A 2 s rest followed by a walk, so at 2.5 s the pet is walking.
        pet.random.push(0.25); // target 328
        pet.make();
        pet.allowWandering();
        pet.scheduler.advanceSeconds(2.5);
        QVERIFY(pet.controller->wanderer().isWalking());
        QVERIFY(pet.state->petIsMoving());

        pet.pointer.at = pet.window.origin() + QPointF(60, 40);
        pet.controller->pressBegan();
        // The walk ends at the pet's current x on the base line y 29, and that spot is stored.
        const QPointF stoodAt(pet.window.origin().x(), 29);
        QCOMPARE(pet.window.origin(), stoodAt);
        QCOMPARE(pet.storedOrigin(), std::optional(stoodAt));
        QVERIFY(!pet.state->petIsMoving());
        pet.controller->dragEnded();
        QVERIFY(pet.controller->wanderer().isResting());
    }

    void wandersOnlyWhenEverythingAllows_data()
    {
        QTest::addColumn<bool>("wander");
        QTest::addColumn<bool>("showPet");
        QTest::addColumn<ActivityStatus>("status");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("enabled");

        QTest::newRow("all allow") << true << true << ActivityStatus::working << true << true;
        QTest::newRow("resting counts as here") << true << true << ActivityStatus::resting << true << true;
        QTest::newRow("wander off") << false << true << ActivityStatus::working << true << false;
        QTest::newRow("pet hidden") << true << false << ActivityStatus::working << true << false;
        QTest::newRow("away") << true << true << ActivityStatus::away << true << false;
        QTest::newRow("signed out") << true << true << ActivityStatus::working << false << false;
    }
    void wandersOnlyWhenEverythingAllows()
    {
        QFETCH(bool, wander);
        QFETCH(bool, showPet);
        QFETCH(ActivityStatus, status);
        QFETCH(bool, signedIn);
        QFETCH(bool, enabled);

        // Set before construction: the current values count at once.
        OwnPet pet;
        pet.state->wander = wander;
        pet.state->showPet = showPet;
        pet.state->status = status;
        pet.signedIn = signedIn;
        pet.make();
        QCOMPARE(pet.controller->wanderer().isEnabled(), enabled);
        QCOMPARE(pet.controller->wanderer().isResting(), enabled);

        // Then each condition switched during a walk stops it on the base line at once.
        if (!enabled)
            return;
        // Each switch turns off one of the four conditions. allowWandering restores all of them at
        // the start of each round.
        const std::function<void()> switches[]
            = {[&] { pet.state->wander = false; }, [&] { pet.state->showPet = false; },
                [&] { pet.state->status = ActivityStatus::away; }, [&] { pet.signedIn = false; }};
        for (const auto& switchOff : switches) {
            pet.allowWandering();
            // Relies on the default 0.0 draws: a 2 s rest and then a walk, so half a second later
            // the pet is walking.
            pet.scheduler.advanceSeconds(2.5);
            QVERIFY(pet.controller->wanderer().isWalking());
            switchOff();
            QVERIFY(!pet.controller->wanderer().isEnabled());
            QVERIFY(!pet.controller->wanderer().isWalking());
            QCOMPARE(pet.window.origin().y(), 29.0);
            QVERIFY(!pet.state->petIsMoving());
            // Stopping a walk stores where the panel stopped.
            QCOMPARE(pet.storedOrigin(), std::optional(pet.window.origin()));
        }
    }

    void aResizeDuringAWalkStopsItAndRestsAgain()
    {
        OwnPet pet;
        pet.random.push(0.0);
        pet.random.push(0.25);
        pet.make();
        pet.allowWandering();
        pet.scheduler.advanceSeconds(2.5);
        QVERIFY(pet.controller->wanderer().isWalking());
        // Shrinking to 96 points mid-walk ends the walk and starts a new rest.
        pet.state->petSize = PetSize::small;
        QVERIFY(!pet.controller->wanderer().isWalking());
        QVERIFY(pet.controller->wanderer().isResting());
        QCOMPARE(pet.window.frame().size(), QSizeF(96, 96));
        QCOMPARE(pet.window.origin().y(), 29.0);
    }

    void presentingShowsTheFrame()
    {
        OwnPet pet;
        pet.make();
        pet.controller->panel().present();
        // shownFrame is set only while the panel is presented, and it equals the frame the
        // controller placed.
        QCOMPARE(pet.controller->shownFrame(), std::optional(QRectF(1288, 29, 128, 128)));
        pet.controller->panel().dismiss();
        QVERIFY(!pet.controller->shownFrame());
    }
};

KERPLIN_TEST(PetWindowControllerTest)
#include "PetWindowControllerTest.moc"
