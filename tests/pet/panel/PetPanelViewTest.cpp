/*
 * Builds a real pet window controller over fake screens, a fake pointer, a virtual clock and
 * scripted random draws, then checks the floating panel and its pet view on the offscreen
 * platform. Each test makes its own RealPanel, changes AppState fields and reads back the panel's
 * flags, size, grabbed image, pet inputs, squish timeline and saved position. A size or kind
 * change replaces the SquishyPet inside the view, so tests fetch it again through view().pet()
 * after such a change. drawnRects checks the panel's static helper on a hand-made image, with no
 * window involved.
 */
#include "FakeDesktop.h"
#include "PetPicture.h"
#include "ScriptedRandom.h"
#include "StateFixture.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "pet/FallingModel.h"
#include "pet/PetView.h"
#include "pet/PetWindowController.h"
#include "pet/SquishTimeline.h"
#include "pet/SquishyPet.h"
#include "platform/desktop/FloatingPanel.h"
#include "ui/WindowAppearance.h"

#include <QImage>
#include <QPainter>
#include <QPointer>

using namespace kerplin;
using namespace kerplin::test;

// The real panel and its view on the offscreen platform.
class PetPanelViewTest : public QObject
{
    Q_OBJECT

    struct RealPanel
    {
        // Declared before state because the initialiser of state calls fixture.makeState(), and
        // members are built in declaration order; scheduler likewise runs on the fixture's clock.
        StateFixture fixture;
        std::unique_ptr<AppState> state = fixture.makeState();
        VirtualScheduler scheduler {&fixture.clock};
        ScriptedRandom random;
        FakeScreens screens;
        FakePointer pointer;
        Published<bool> signedIn;
        // Collects every kind the controller's sound callback is handed, so tests can see whether
        // a press played a sound.
        QList<PetKind> sounds;
        // Declared last so it is destroyed first, while the state, scheduler, fakes and sound list
        // it holds references to are still alive.
        std::unique_ptr<PetWindowController> controller;

        // Each panel starts with a medium butter pet on one 800 x 600 screen; a null appearance
        // pointer is passed through to the controller's environment as it is.
        explicit RealPanel(QList<Decoration> decorations = {}, Published<Appearance>* appearance = nullptr)
        {
            state->petSize = PetSize::medium;
            state->petKind = PetKind::butter;
            screens.list = {screen({0, 0, 800, 600})};
            // The sound callback captures this and appends to sounds.
            controller = std::make_unique<PetWindowController>(*state,
                PetWindowController::Environment {screens, pointer, signedIn,
                    {scheduler, random, fixture.clock}, [this](PetKind kind) { sounds << kind; }, {},
                    std::move(decorations), appearance});
        }
        FloatingPanel& panel() const { return *controller->floatingPanel(); }
        // Requires the panel's content to be a PetView, since the cast result is dereferenced
        // directly.
        PetView& view() const { return *qobject_cast<PetView*>(panel().content()); }
    };

private Q_SLOTS:
    void thePanelFloatsWithoutTakingFocus()
    {
        RealPanel pet;
        const Qt::WindowFlags flags = pet.panel().windowFlags();
        for (Qt::WindowType f :
            {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus})
            QVERIFY(flags.testFlag(f));
        QVERIFY(pet.panel().testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(pet.panel().testAttribute(Qt::WA_TranslucentBackground));
        // A new controller leaves the panel hidden; tests that need mouse events call present()
        // first.
        QVERIFY(!pet.panel().isVisible());
        // Medium size gives a 128-point square panel.
        QCOMPARE(pet.panel().size(), QSize(128, 128));
    }

    // The pet's window carries the appearance it is handed, now and at each change, and what it
    // shows resolves its colours against it; another window keeps its own.
    void theWindowCarriesItsOwnAppearance()
    {
        Published<Appearance> appearance {Appearance::dark};
        RealPanel pet({}, &appearance);
        // A plain widget reports light, so the pet's dark appearance does not spread to other
        // windows.
        const QWidget elsewhere;
        QCOMPARE(WindowAppearance::of(&pet.view()), Appearance::dark);
        QCOMPARE(WindowAppearance::of(&elsewhere), Appearance::light);
        // Assigning the Published value is enough for the view to report the change; no refresh
        // call is made.
        appearance = Appearance::light;
        QCOMPARE(WindowAppearance::of(&pet.view()), Appearance::light);
        appearance = Appearance::dark;
        // Checked on the panel as well, so both the window and its content follow.
        QCOMPARE(WindowAppearance::of(&pet.panel()), Appearance::dark);
    }

    void theViewDrawsThePetAtTheBottomCentre()
    {
        RealPanel pet;
        // grab() renders the panel although it has not been presented.
        const QImage image = pet.panel().grab().toImage();
        // Scale 4 in a 128 panel here and scale 6 in a 192 panel below: in both sizes the panel
        // side is 32 times the scale.
        PetPicture picture {PetSpriteLook {PetKind::butter}, 4, 128};
        // An empty string means no mismatch was found; otherwise it holds the message printed by
        // QVERIFY2.
        const QString mismatch = picture.mismatch(image, {0, 0}, Qt::transparent);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        // Sleepy while away, and a new size redraws at its scale in the resized panel.
        pet.state->status = ActivityStatus::away;
        pet.state->petSize = PetSize::huge;
        // The resize follows the size setting at once, before the next line runs.
        QCOMPARE(pet.panel().size(), QSize(192, 192));
        picture = {PetSpriteLook {PetKind::butter, PetExpression::sleepy}, 6, 192};
        const QString resized = picture.mismatch(pet.panel().grab().toImage(), {0, 0}, Qt::transparent);
        QVERIFY2(resized.isEmpty(), qPrintable(resized));
    }

    void thePetFollowsTheSettings()
    {
        Decoration hat;
        hat.id = QStringLiteral("hat");
        hat.palette = {{QStringLiteral("r"), QStringLiteral("#FF0000")}};
        hat.rows = {QStringLiteral("r")};
        Decoration snowHat = hat;
        snowHat.id = QStringLiteral("snowHat");
        snowHat.effect = QStringLiteral("snow");
        RealPanel pet({hat, snowHat});
        // Reads through view().pet() on each call because a kind or size change can replace the
        // SquishyPet.
        const auto inputs = [&] { return pet.view().pet()->inputs(); };
        QCOMPARE(inputs().kind, PetKind::butter);
        QCOMPARE(inputs().scale, 4);
        QVERIFY(inputs().showsShadow && inputs().breathes);
        // Fractions of the panel: half way across and seven eighths down, which is 112 points in
        // the 128-point medium panel.
        QCOMPARE(inputs().floor, QPointF(0.5, 0.875));

        pet.state->wornDecorationID = QStringLiteral("hat");
        // The worn id is looked up among the decorations handed to RealPanel.
        QCOMPARE(inputs().decoration, std::optional(hat));
        QVERIFY(!pet.view().pet()->falling());
        pet.state->wornDecorationID = QStringLiteral("snowHat");
        QCOMPARE(inputs().decoration, std::optional(snowHat));
        // Only the decoration whose effect is snow makes the pet fall; the plain hat does not.
        QVERIFY(pet.view().pet()->falling());
        pet.state->wornDecorationID = QStringLiteral("unknown");
        // An id that matches no decoration gives an empty optional.
        QCOMPARE(inputs().decoration, std::optional<Decoration>());

        // Fallen pieces stay only while the pet may neither walk nor is dragged.
        QVERIFY(inputs().keepsFloor);
        pet.state->wander = true;
        QVERIFY(!inputs().keepsFloor);
        pet.state->wander = false;
        // Dragging alone, with wandering off, also clears keepsFloor.
        pet.state->petIsMoving = true;
        QVERIFY(!inputs().keepsFloor);
        pet.state->petIsMoving = false;
        QVERIFY(inputs().keepsFloor);

        pet.state->status = ActivityStatus::away;
        // Away gives the sleepy resting face; resting goes back to normal.
        QCOMPARE(inputs().restingExpression, PetExpression::sleepy);
        pet.state->status = ActivityStatus::resting;
        QCOMPARE(inputs().restingExpression, PetExpression::normal);

        // A squish from a friend wobbles the pet; another kind is a fresh pet.
        pet.state->receivedSquishPulse = pet.state->receivedSquishPulse() + 1;
        // Each received pulse bumps the round of the current pet's squish timeline.
        QCOMPARE(pet.view().pet()->timeline().round(), 1);
        pet.state->petKind = PetKind::sherbet;
        QCOMPARE(inputs().kind, PetKind::sherbet);
        // The new kind replaced the pet, so its timeline starts again at round 0.
        QCOMPARE(pet.view().pet()->timeline().round(), 0);
        pet.state->receivedSquishPulse = pet.state->receivedSquishPulse() + 1;
        QCOMPARE(pet.view().pet()->timeline().round(), 1);
    }

    void pressesOnThePetSquishItAndReachTheController_data()
    {
        // Runs the press test once with sound on and once with it off.
        QTest::addColumn<bool>("soundOn");
        QTest::newRow("sound on") << true;
        QTest::newRow("sound off") << false;
    }
    void pressesOnThePetSquishItAndReachTheController()
    {
        QFETCH(bool, soundOn);
        RealPanel pet;
        pet.state->soundOn = soundOn;
        pet.panel().present();
        QVERIFY(QTest::qWaitForWindowExposed(&pet.panel()));
        // Read first so the test counts only the squishes it causes.
        const qint64 squishes = pet.state->day.squishCount();
        SquishyPet& squishy = *pet.view().pet();
        // Converts a point in view coordinates to the SquishyPet's own, where the mouse events are
        // delivered.
        const auto onPet = [&](QPoint inView) { return squishy.mapFrom(&pet.view(), inView); };
        const QPoint centre = pet.view().petRect().center();

        // Beside the pet nothing happens.
        QTest::mousePress(&squishy, Qt::LeftButton, {}, onPet(pet.view().petRect().topLeft() - QPoint(2, 2)));
        QCOMPARE(pet.state->day.squishCount(), squishes);
        QCOMPARE(squishy.timeline().round(), 0);

        // The drag follows this fake screen position, not the event positions: below, the pointer
        // moves by (-50, -20) while the events move by (-50, 20), and the frame moves by the
        // pointer's delta.
        pet.pointer.at = {700, 100};
        QTest::mousePress(&squishy, Qt::LeftButton, {}, onPet(centre));
        QCOMPARE(pet.state->day.squishCount(), squishes + 1);
        // The callback receives the pet's kind only when soundOn is set.
        QCOMPARE(pet.sounds, soundOn ? QList {PetKind::butter} : QList<PetKind>());
        QVERIFY(squishy.timeline().isPressing());
        QCOMPARE(squishy.timeline().squish().target(), QPointF(1.25, 0.72));
        QCOMPARE(squishy.timeline().bursts().size(), 1); // butter's flakes

        const QRectF before = pet.panel().frame();
        pet.pointer.at = {650, 80};
        QTest::mouseMove(&squishy, onPet(centre + QPoint(-50, 20)));
        QTest::mouseRelease(&squishy, Qt::LeftButton, {}, onPet(centre + QPoint(-50, 20)));
        // Release aims the squish at (0.86, 1.18), the opposite side of 1 on both axes from the
        // press target (1.25, 0.72).
        QCOMPARE(squishy.timeline().squish().target(), QPointF(0.86, 1.18));
        QCOMPARE(pet.panel().frame(), before.translated(-50, -20));
        // The dragged position is also written to the defaults as petX and petY.
        QCOMPARE(pet.fixture.defaults->doubleValue(QStringLiteral("petX")), std::optional(before.x() - 50));
        QCOMPARE(pet.fixture.defaults->doubleValue(QStringLiteral("petY")), std::optional(before.y() - 20));
    }

    // A size change in the middle of a press makes a fresh pet: the press ends as a release, so
    // the panel no longer follows the pointer and the wanderer goes on.
    void aNewSizeEndsAPress()
    {
        RealPanel pet;
        pet.panel().present();
        QVERIFY(QTest::qWaitForWindowExposed(&pet.panel()));
        // QPointer turns null when the old SquishyPet is deleted, which is how the test sees that
        // a fresh pet replaced it.
        QPointer<SquishyPet> squishy = pet.view().pet();
        pet.pointer.at = {700, 100};
        QTest::mousePress(
            squishy, Qt::LeftButton, {}, squishy->mapFrom(&pet.view(), pet.view().petRect().center()));
        // A press pauses the wanderer while it lasts.
        QVERIFY(pet.controller->wanderer().isPaused());

        pet.state->petSize = PetSize::large;
        QVERIFY(!squishy);
        // The replacement pet starts with no press in progress.
        QVERIFY(!pet.view().pet()->timeline().isPressing());
        QVERIFY(!pet.controller->wanderer().isPaused());
        const QRectF frame = pet.panel().frame();
        pet.pointer.at = {600, 50};
        // Calling dragChanged directly with a moved pointer leaves the frame where it was, since
        // the press has ended.
        pet.controller->dragChanged();
        QCOMPARE(pet.panel().frame(), frame);
    }

    void onlyAShownPetBreathes()
    {
        RealPanel pet;
        // Before present() the pet is not breathing.
        QVERIFY(!pet.view().pet()->isBreathing());
        pet.panel().present();
        QVERIFY(QTest::qWaitForWindowExposed(&pet.panel()));
        QVERIFY(pet.view().pet()->isBreathing());
        // Breathing runs on the virtual scheduler, so it leaves timers pending.
        QVERIFY(pet.scheduler.pendingCount() > 0);
        pet.panel().dismiss();
        QVERIFY(!pet.view().pet()->isBreathing());
        // Dismissing stops breathing and leaves no pending timer at all.
        QCOMPARE(pet.scheduler.pendingCount(), 0);
    }

    void drawnRects_data()
    {
        QTest::addColumn<QList<int>>("alphas"); // one row, left to right
        QTest::addColumn<QList<QRect>>("rects");

        // The second row gives expected rects for alphas 128 and 200 but none for 127, and the two
        // adjacent 255s merge into one rect two wide.
        QTest::newRow("nothing drawn") << QList {0, 0, 0} << QList<QRect>();
        QTest::newRow("runs, faint pixels left out") << QList {
            255, 255, 0, 128, 127, 200} << QList {QRect(0, 0, 2, 1), QRect(3, 0, 1, 1), QRect(5, 0, 1, 1)};
    }
    void drawnRects()
    {
        QFETCH(QList<int>, alphas);
        QFETCH(QList<QRect>, rects);
        // Two rows high with the second left fully transparent, so every expected rect lies in row
        // 0 with height 1.
        QImage image(int(alphas.size()), 2, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int x = 0; x < alphas.size(); ++x)
            image.setPixelColor(x, 0, QColor(10, 20, 30, alphas[x]));
        QCOMPARE(FloatingPanel::drawnRects(image), rects);
    }
};

// The moc include after this line supplies the meta-object code for the Q_OBJECT class declared in
// this .cpp.
KERPLIN_TEST(PetPanelViewTest)
#include "PetPanelViewTest.moc"
