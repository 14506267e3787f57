/*
 * Checks the widget that hosts a FallingModel. It passes mouse events through and is 48 by 48 at
 * the size given here. It runs the model's timer only while shown, and it forwards shake counts,
 * floor switching and kind changes to the model. VirtualScheduler lets the tests move time forward
 * without waiting. ScriptedRandom answers 0.99, which, as the model tests show, draws neither sway
 * nor spawn.
 */
#include "pet/FallingLayer.h"

#include "PixelTestTools.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "pet/FallingModel.h"
#include "pixel/PixelLayer.h"
#include "pixel/SpriteTables.h"

using namespace kerplin;

class FallingLayerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stepsOnlyWhileShown()
    {
        test::VirtualScheduler scheduler;
        test::ScriptedRandom random({}, 0.99);
        FallingLayer layer(FallingStyle::snow(), PetKind::choco, 3, 0, false, nullptr, scheduler, random);
        QVERIFY(layer.testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(layer.size(), QSize(48, 48));
        // Before the widget is shown, a whole second passes without a single tick.
        scheduler.advance(std::chrono::milliseconds(1000));
        QCOMPARE(layer.model().tick(), 0);

        layer.show();
        QVERIFY(layer.model().isRunning());
        QVERIFY(!layer.model().keepsFloor());
        // The kind's head: choco's top row is 4, columns 4 to 11.
        QCOMPARE(layer.model().surface().value(7), 4);
        QVERIFY(!layer.model().surface().contains(0));
        scheduler.advance(std::chrono::milliseconds(1000));
        // The timer fires every 100 ms, so one second of virtual time gives 10 ticks.
        QCOMPARE(layer.model().tick(), 10);

        layer.hide();
        QVERIFY(!layer.model().isRunning());
        scheduler.advance(std::chrono::milliseconds(1000));
        // Hiding stops the model, so time passed while hidden adds no ticks.
        QCOMPARE(layer.model().tick(), 10);
        layer.show();
        scheduler.advance(std::chrono::milliseconds(200));
        // Showing again resumes the count instead of resetting it: 200 ms more gives 12.
        QCOMPARE(layer.model().tick(), 12);
    }

    void shakesOnChangesAndDrawsTheModel()
    {
        test::VirtualScheduler scheduler;
        test::ScriptedRandom random({}, 0.99);
        FallingLayer layer(FallingStyle::petals(), PetKind::choco, 2, 7, true, nullptr, scheduler, random);
        layer.show();
        layer.model().arrive(3, QStringLiteral("#123456"));
        layer.model().redraw();
        const auto* cells = layer.findChild<PixelLayer*>();
        QVERIFY(cells);
        // A piece arriving in column 3 lands on the floor row 14 and is drawn by the child
        // PixelLayer in its own colour.
        QCOMPARE(cells->pixels(), (QList<Pixel> {{3, 14, QStringLiteral("#123456")}}));

        // A count of 7 makes no chunks, while 8 turns the floor cell arrived above into one chunk.
        layer.setShakeCount(7);
        QVERIFY(layer.model().chunks().isEmpty());
        layer.setShakeCount(8);
        QCOMPARE(layer.model().chunks().size(), 1);
        QVERIFY(layer.model().floor().isEmpty());

        layer.setKeepsFloor(false);
        // The widget passes the setting straight to the model.
        QVERIFY(!layer.model().keepsFloor());

        // A new kind shakes, then offers its own head.
        layer.model().arrive(3, QStringLiteral("#123456")); // gone: no floor
        layer.setKind(PetKind::honeycomb);
        QCOMPARE(layer.model().chunks().size(), 1);
        layer.setKeepsFloor(true);
        layer.model().arrive(3, QStringLiteral("#123456"));
        layer.setKind(PetKind::butter);
        // No time has passed, so the first chunk is still flying; the floor cell kept since the
        // floor came back becomes the second.
        QCOMPARE(layer.model().chunks().size(), 2);
        // The surface now follows butter's head, whose top in column 4 is row 4.
        QCOMPARE(layer.model().surface().value(4), 4);
    }
};

KERPLIN_TEST(FallingLayerTest)
#include "FallingLayerTest.moc"
