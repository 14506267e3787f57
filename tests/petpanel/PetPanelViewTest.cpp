/*
 * Builds the real pet window controller on the offscreen platform, with fake screens and pointer
 * and a virtual scheduler, then checks the floating panel it creates and the PetView inside it.
 * RealPanel sets the pet's size and kind and a single 800 x 600 screen before creating the
 * controller. The tests then change AppState fields and read back the panel, its grabbed picture
 * and the saved defaults.
 */
#include "../core/StateFixture.h"
#include "FakeDesktop.h"
#include "PetPicture.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "core/DecorationCatalog.h"
#include "pet/PetSpriteView.h"
#include "pet/PetView.h"
#include "pet/PetWindowController.h"
#include "platform/FloatingPanel.h"

#include <QImage>
#include <QPainter>

using namespace kerplin;
using namespace kerplin::test;

// The real panel and its view on the offscreen platform.
class PetPanelViewTest : public QObject
{
    Q_OBJECT

    struct RealPanel
    {
        // Members are constructed in declaration order, so the state, scheduler and fake devices
        // all exist before the constructor body creates the controller that uses them.
        StateFixture fixture;
        std::unique_ptr<AppState> state = fixture.makeState();
        VirtualScheduler scheduler {&fixture.clock};
        ScriptedRandom random;
        FakeScreens screens;
        FakePointer pointer;
        Published<bool> signedIn;
        std::unique_ptr<PetWindowController> controller;

        RealPanel()
        {
            state->petSize = PetSize::medium;
            state->petKind = PetKind::butter;
            screens.list = {screen({0, 0, 800, 600})};
            controller = std::make_unique<PetWindowController>(*state,
                PetWindowController::Environment {
                    screens, pointer, signedIn, {scheduler, random, fixture.clock}, {}});
        }
        FloatingPanel& panel() const { return *controller->floatingPanel(); }
        // The panel's content is expected to be a PetView.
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
        QVERIFY(!pet.panel().isVisible());
        // Medium size is scale 4, so the panel is 32 cells of 4 points.
        QCOMPARE(pet.panel().size(), QSize(128, 128));
    }

    void theViewDrawsThePetAtTheBottomCentre()
    {
        RealPanel pet;
        const QImage image = pet.panel().grab().toImage();
        PetPicture picture {PetSpriteLook {PetKind::butter}, 4, 128};
        const QString mismatch = picture.mismatch(image, {0, 0}, Qt::transparent);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        // Sleepy while away, and a new size redraws at its scale in the resized panel.
        pet.state->status = ActivityStatus::away;
        // No call is made on the panel or the view here: setting state alone must resize the panel
        // to 192 and redraw at scale 6.
        pet.state->petSize = PetSize::huge;
        QCOMPARE(pet.panel().size(), QSize(192, 192));
        picture = {PetSpriteLook {PetKind::butter, PetExpression::sleepy}, 6, 192};
        const QString resized = picture.mismatch(pet.panel().grab().toImage(), {0, 0}, Qt::transparent);
        QVERIFY2(resized.isEmpty(), qPrintable(resized));
    }

    void wearsTheCatalogsDecoration()
    {
        Decoration hat;
        hat.id = QStringLiteral("hat");
        hat.palette = {{QStringLiteral("r"), QStringLiteral("#FF0000")}};
        hat.rows = {QStringLiteral("r")};
        Decoration snowHat = hat;
        snowHat.id = QStringLiteral("snowHat");
        snowHat.effect = QStringLiteral("snow");
        // The catalog is installed before the panel is built and emptied at the end, because
        // useCatalog changes it for every later test as well.
        DecorationCatalog::useCatalog({hat, snowHat});

        RealPanel pet;
        PetView& view = pet.view();
        pet.state->wornDecorationID = QStringLiteral("hat");
        QCOMPARE(view.sprite()->look().decoration, std::optional(hat));
        // A decoration without an effect is drawn with its still rows.
        QVERIFY(view.sprite()->look().still);
        // Where snow falls the still rows give way to it.
        pet.state->wornDecorationID = QStringLiteral("snowHat");
        QCOMPARE(view.sprite()->look().decoration, std::optional(snowHat));
        QVERIFY(!view.sprite()->look().still);
        // An id missing from the catalog gives no decoration.
        pet.state->wornDecorationID = QStringLiteral("unknown");
        QCOMPARE(view.sprite()->look().decoration, std::optional<Decoration>());
        DecorationCatalog::useCatalog({});
    }

    void pressesOnThePetReachTheController()
    {
        RealPanel pet;
        pet.panel().present();
        // Waits until the window is exposed so that the mouse events reach the view.
        QVERIFY(QTest::qWaitForWindowExposed(&pet.panel()));
        const qint64 squishes = pet.state->squishCount();
        QWidget& view = pet.view();
        const QPoint onPet = pet.view().petRect().center();

        // Outside the pet's square nothing happens.
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(pet.state->squishCount(), squishes);

        pet.pointer.at = {700, 100};
        QTest::mousePress(&view, Qt::LeftButton, {}, onPet);
        // The squish is counted on the press, before any release.
        QCOMPARE(pet.state->squishCount(), squishes + 1);
        // The frame follows the fake pointer, not the event positions. The pointer moves by (-50,
        // -20) while the local move is (-50, +20), and the frame moves by (-50, -20). petX and
        // petY are saved as the frame's new origin.
        const QRectF before = pet.panel().frame();
        pet.pointer.at = {650, 80};
        QTest::mouseMove(&view, onPet + QPoint(-50, 20));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, onPet + QPoint(-50, 20));
        QCOMPARE(pet.panel().frame(), before.translated(-50, -20));
        QCOMPARE(pet.fixture.defaults->doubleValue(QStringLiteral("petX")), std::optional(before.x() - 50));
        QCOMPARE(pet.fixture.defaults->doubleValue(QStringLiteral("petY")), std::optional(before.y() - 20));
    }

    void drawnRects_data()
    {
        QTest::addColumn<QList<int>>("alphas"); // one row, left to right
        QTest::addColumn<QList<QRect>>("rects");

        // Pixels with alpha 128 or more count as drawn, and neighbours in a row join into one
        // rect. So 255, 255 give (0, 0, 2, 1), 128 stands alone, 127 is left out, and 200 gives
        // (5, 0, 1, 1).
        QTest::newRow("nothing drawn") << QList {0, 0, 0} << QList<QRect>();
        QTest::newRow("runs, faint pixels left out") << QList {
            255, 255, 0, 128, 127, 200} << QList {QRect(0, 0, 2, 1), QRect(3, 0, 1, 1), QRect(5, 0, 1, 1)};
    }
    void drawnRects()
    {
        QFETCH(QList<int>, alphas);
        QFETCH(QList<QRect>, rects);
        // The second row stays transparent and adds no rects.
        QImage image(int(alphas.size()), 2, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int x = 0; x < alphas.size(); ++x)
            image.setPixelColor(x, 0, QColor(10, 20, 30, alphas[x]));
        QCOMPARE(FloatingPanel::drawnRects(image), rects);
    }
};

KERPLIN_TEST(PetPanelViewTest)
#include "PetPanelViewTest.moc"
