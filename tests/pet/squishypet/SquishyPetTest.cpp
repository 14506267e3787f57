/*
 * Drives a SquishyPet widget on a virtual clock and scheduler, then checks what it draws and what
 * it emits. The Fixture builds the pet from Inputs, renders it to an image and finds cell centres.
 * The tests press, drag, hide and pulse the pet, then read its timeline, particle layer, falling
 * model and pixels. Timers fire only through scheduler.advance, so each animation step is reached
 * by advancing time explicitly.
 */
#include "pet/SquishyPet.h"

#include "PaintCounter.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "model/HexColor.h"
#include "pet/FallingModel.h"
#include "pet/SquishParticleLayer.h"
#include "pet/SquishTimeline.h"
#include "pixel/SpriteTables.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QPointer>

using namespace kerplin;
using namespace std::chrono_literals;

namespace {

// Builds a one-colour decoration whose moving rows put red at columns 6 to 9 of row 0. Its still
// rows begin with an empty row, so they put the same red on row 1, and a test can tell which set
// the pet shows.
Decoration decoration(const QString& id, std::optional<QString> effect)
{
    Decoration d;
    d.id = id;
    d.palette = {{QStringLiteral("r"), QStringLiteral("#D94A4A")}};
    d.rows = {QStringLiteral("......rrrr")};
    d.stillRows = QStringList {QString(), QStringLiteral("......rrrr")};
    d.effect = std::move(effect);
    return d;
}

bool hasCell(const QList<Pixel>& cells, int x, int y, const char* hex)
{
    return cells.contains(Pixel {x, y, QString::fromLatin1(hex)});
}

// Counts the paint events a widget gets.
struct Fixture
{
    // pet is declared after clock, scheduler and random, so those are constructed before the pet
    // that is handed them and destroyed after it.
    explicit Fixture(SquishyPet::Inputs inputs)
        : pet(std::move(inputs), nullptr, scheduler, clock, random)
    { }

    // Renders onto a cleared premultiplied image, then converts to straight ARGB32 so pixelColor
    // reports unpremultiplied colour. At alpha 31 the premultiply rounding shifts each channel
    // slightly, which is why a tolerance of 4 is used below.
    QImage picture()
    {
        QImage image(pet.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        pet.render(&image);
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    // A point in the middle of cell (x, y) of the resting pet.
    QPoint cellCentre(int x, int y) const
    {
        // The widget keeps an 8-cell margin before the square: cell (3, 5) at scale 4 is (11 * 4 +
        // 2, 13 * 4 + 2) = (46, 54).
        const int s = pet.inputs().scale;
        return QPoint((8 + x) * s + s / 2, (8 + y) * s + s / 2);
    }

    test::VirtualClock clock;
    test::VirtualScheduler scheduler {&clock};
    test::ScriptedRandom random {{}, 0.99};
    SquishyPet pet;
};

} // namespace

class SquishyPetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void restingPictureHasHardEdgesAndAPaleShadow()
    {
        Fixture f({.kind = PetKind::butter, .scale = 4});
        QCOMPARE(f.pet.size(), QSize(128, 128));
        const QImage image = f.picture();

        // Every coloured cell of the sprite fills its 4 x 4 points exactly.
        const QList<Pixel> cells = petSprite(PetKind::butter).pixels(PetExpression::normal);
        QCOMPARE(f.pet.petPixels(), cells);
        for (const Pixel& cell : cells) {
            const QColor colour = colorFromHex(cell.hex);
            for (int dy = 0; dy < 4; ++dy) {
                for (int dx = 0; dx < 4; ++dx)
                    QCOMPARE(image.pixelColor(32 + cell.x * 4 + dx, 32 + cell.y * 4 + dy), colour);
            }
        }
        // The shadow covers cells 4 to 11 of row 14 in "#3A3230" at 0.12, and nothing else.
        const QColor shadow = image.pixelColor(48, 88);
        // 0.12 * 255 = 30.6, which rounds to 31. Sprite cells are fully opaque, so any pixel at 31
        // belongs to the shadow.
        QCOMPARE(shadow.alpha(), 31);
        QVERIFY(qAbs(shadow.red() - 0x3A) <= 4 && qAbs(shadow.green() - 0x32) <= 4
            && qAbs(shadow.blue() - 0x30) <= 4);
        int shadowPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = image.pixelColor(x, y).alpha();
                QVERIFY2(alpha == 0 || alpha == 255 || alpha == 31,
                    qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                if (alpha == 31) {
                    QCOMPARE(image.pixel(x, y), image.pixel(48, 88));
                    ++shadowPixels;
                }
            }
        }
        // The shadow is 32 by 4 device pixels. Columns 47 and 80 are the first columns outside it
        // on either side.
        QCOMPARE(shadowPixels, 32 * 4);
        QCOMPARE(image.pixelColor(47, 89).alpha(), 0);
        QCOMPARE(image.pixelColor(80, 89).alpha(), 0);

        f.pet.setShowsShadow(false);
        QCOMPARE(f.picture().pixelColor(48, 88).alpha(), 0);
    }

    void aPressDrawsThePetSquashedWithItsEffect()
    {
        Fixture f({.kind = PetKind::choco, .scale = 4, .breathes = false});
        QTest::mousePress(&f.pet, Qt::LeftButton, {}, f.cellCentre(3, 5));
        // 100 ms lets the squash reach 1.25. The shadow then starts at x = 44, like the widened
        // 40-point shadow in the geometry test, with alpha 51, which is 0.2 * 255.
        f.scheduler.advance(100ms);
        // Squashed to 80 x 46 device pixels about the floor, with a wider, darker shadow.
        const QImage image = f.picture();
        QCOMPARE(image.pixelColor(44, 89).alpha(), 51);
        QCOMPARE(image.pixelColor(43, 89).alpha(), 0);
        QVERIFY(f.pet.timeline().effectOpacity().at(f.clock.now()) > 0);
        QVERIFY(!f.pet.timeline().effectPixels().isEmpty());
        QCOMPARE(f.pet.petPixels(), petSprite(PetKind::choco).pixels(PetExpression::squeeze));
        QTest::mouseRelease(&f.pet, Qt::LeftButton, {}, f.cellCentre(3, 5));
    }

    void theRestingFaceShowsWhenNoTimelineSetsOne()
    {
        Fixture f({.kind = PetKind::honeycomb, .scale = 3, .restingExpression = PetExpression::sleepy});
        const PixelSprite sprite = petSprite(PetKind::honeycomb);
        QCOMPARE(f.pet.petPixels(), sprite.pixels(PetExpression::sleepy));
        // After the click the face turns surprised at once, happy by 300 ms, and back to the
        // resting face by 800 ms. Once no timeline face is set, a new resting face shows
        // immediately.
        QTest::mouseClick(&f.pet, Qt::LeftButton, {}, f.cellCentre(8, 8));
        QCOMPARE(f.pet.petPixels(), sprite.pixels(PetExpression::surprised));
        f.scheduler.advance(300ms);
        QCOMPARE(f.pet.petPixels(), sprite.pixels(PetExpression::happy));
        f.scheduler.advance(500ms);
        QCOMPARE(f.pet.petPixels(), sprite.pixels(PetExpression::sleepy));
        f.pet.setRestingExpression(PetExpression::normal);
        QCOMPARE(f.pet.petPixels(), sprite.pixels(PetExpression::normal));
    }

    void pressDragAndReleaseCallInOrder()
    {
        Fixture f({.kind = PetKind::butter, .scale = 4});
        f.pet.show();
        QStringList calls;
        const auto& timeline = f.pet.timeline();
        // Each handler records isPressing, as 1 or 0, and the squish target's width at the moment
        // the signal fires. The expected list shows that pressBegan follows the press squash, and
        // dragEnded fires after pressing clears but before the release target is set.
        QObject::connect(&f.pet, &SquishyPet::pressBegan, [&] {
            calls << QStringLiteral("began %1 %2")
                         .arg(timeline.isPressing())
                         .arg(timeline.squish().target().x());
        });
        QObject::connect(&f.pet, &SquishyPet::dragChanged, [&] { calls << QStringLiteral("changed"); });
        QObject::connect(&f.pet, &SquishyPet::dragEnded, [&] {
            calls << QStringLiteral("ended %1 %2")
                         .arg(timeline.isPressing())
                         .arg(timeline.squish().target().x());
        });

        // The margin around the pet takes no presses.
        QTest::mousePress(&f.pet, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&f.pet, Qt::LeftButton, {}, QPoint(10, 10));
        // round counts squash rounds, so 0 shows the margin press started none.
        QCOMPARE(timeline.round(), 0);

        QTest::mousePress(&f.pet, Qt::LeftButton, {}, f.cellCentre(8, 8));
        QTest::mouseMove(&f.pet, f.cellCentre(9, 8));
        QTest::mouseMove(&f.pet, QPoint(2, 2)); // dragging goes on off the pet
        QTest::mouseRelease(&f.pet, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(calls,
            (QStringList {QStringLiteral("began 1 1.25"), QStringLiteral("changed"),
                QStringLiteral("changed"), QStringLiteral("ended 0 1.25")}));
        // The release sets the stretch target and fires exactly one particle burst. The particle
        // layer sits at the widget origin.
        QCOMPARE(timeline.squish().target(), QPointF(0.86, 1.18));
        QCOMPARE(f.pet.particleLayer()->bursts().size(), 1);
        QCOMPARE(f.pet.particleLayer()->pos(), QPoint(0, 0));
    }

    // For assistive technology the pet is one button whose Press is a click in its middle: the
    // same signals in the same order, the same round of the squash and its particles.
    void anAccessiblePressIsAClick()
    {
        Fixture f({.kind = PetKind::butter, .scale = 4});
        f.pet.setAccessibleName(QStringLiteral("버터 눌러 보기"));
        f.pet.show();
        QStringList calls;
        QObject::connect(&f.pet, &SquishyPet::pressBegan, [&] { calls << QStringLiteral("began"); });
        QObject::connect(&f.pet, &SquishyPet::dragEnded, [&] { calls << QStringLiteral("ended"); });
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&f.pet);
        QCOMPARE(node->role(), QAccessible::Button);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("버터 눌러 보기"));
        QCOMPARE(node->childCount(), 0);
        // doAction runs the whole press and release before it returns, with no dragChanged in
        // between, so everything is checked right after the call.
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(calls, (QStringList {QStringLiteral("began"), QStringLiteral("ended")}));
        QCOMPARE(f.pet.timeline().round(), 1);
        QVERIFY(!f.pet.timeline().isPressing());
        QCOMPARE(f.pet.particleLayer()->bursts().size(), 1);
    }

    void aPressThatLosesThePointerEndsAsARelease()
    {
        Fixture f({.kind = PetKind::hobbang, .scale = 3});
        f.pet.show();
        int ended = 0;
        QObject::connect(&f.pet, &SquishyPet::dragEnded, [&] { ++ended; });
        QTest::mousePress(&f.pet, Qt::LeftButton, {}, f.cellCentre(8, 8));
        // Hiding mid-press ends the press as a release: dragEnded fires once and the face is left
        // surprised. Two seconds later no further burst has appeared.
        f.pet.hide();
        QCOMPARE(ended, 1);
        QVERIFY(!f.pet.timeline().isPressing());
        QCOMPARE(f.pet.timeline().face(), PetExpression::surprised);
        f.scheduler.advance(2s);
        QCOMPARE(f.pet.timeline().bursts().size(), 1); // no more steam

        f.pet.show();
        QTest::mousePress(&f.pet, Qt::LeftButton, {}, f.cellCentre(8, 8));
        // A move with no button held while the pet still counts itself pressed, as after a release
        // it never received, also ends the press. That brings the dragEnded count to 2.
        QMouseEvent stray(QEvent::MouseMove, f.cellCentre(9, 9), f.pet.mapToGlobal(f.cellCentre(9, 9)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&f.pet, &stray);
        QCOMPARE(ended, 2);
        QVERIFY(!f.pet.timeline().isPressing());
    }

    void receivedPulseWobblesOnChangesOnly()
    {
        Fixture f({.kind = PetKind::peanut,
            .scale = 4,
            .decoration = decoration("hat", "snow"),
            .receivedPulse = 7});
        f.pet.show();
        // Neither the starting pulse of 7 nor setting 7 again starts a round. Only a pulse that
        // differs from the last one wobbles, and that holds even mid-press, as round 2 below
        // shows.
        f.scheduler.advance(1s);
        QCOMPARE(f.pet.timeline().round(), 0);
        f.pet.setReceivedPulse(7);
        QCOMPARE(f.pet.timeline().round(), 0);

        // A wobble shakes the fallen snow off.
        f.pet.falling()->arrive(3, QStringLiteral("#FFFFFF"));
        f.pet.setReceivedPulse(8);
        QCOMPARE(f.pet.timeline().round(), 1);
        QVERIFY(f.pet.falling()->floor().isEmpty());
        QVERIFY(!f.pet.falling()->chunks().isEmpty());

        QTest::mousePress(&f.pet, Qt::LeftButton, {}, f.cellCentre(8, 8));
        f.pet.setReceivedPulse(9);
        QCOMPARE(f.pet.timeline().round(), 2);
        QTest::mouseRelease(&f.pet, Qt::LeftButton, {}, f.cellCentre(8, 8));
    }

    void decorationsDecideTheFallingEffect()
    {
        // sparkle creates no falling model, so the pet uses the still rows and the red appears on
        // row 1.
        Fixture f({.kind = PetKind::choco, .scale = 4, .decoration = decoration("plain", "sparkle")});
        QVERIFY(!f.pet.falling());
        // Without a falling effect the pet stands still and shows the still rows.
        QVERIFY(hasCell(f.pet.petPixels(), 6, 1, "#D94A4A"));

        f.pet.setDecoration(decoration("hat", "snow"));
        // A QPointer becomes null when its object is destroyed, which distinguishes a kept model
        // from a replaced one.
        QPointer<FallingModel> snow = f.pet.falling();
        QVERIFY(snow);
        QVERIFY(!hasCell(f.pet.petPixels(), 6, 1, "#D94A4A"));
        QVERIFY(hasCell(f.pet.petPixels(), 6, 0, "#D94A4A"));
        QVERIFY(!snow->isRunning());
        f.pet.show();
        // The model runs only while the pet is shown.
        QVERIFY(snow->isRunning());
        f.pet.setKeepsFloor(false);
        QVERIFY(!snow->keepsFloor());

        // Setting the same decoration again keeps the same model. A new id with the same effect
        // destroys the old model and creates one that is already running and has taken over
        // keepsFloor = false.
        f.pet.setDecoration(decoration("hat", "snow"));
        QCOMPARE(f.pet.falling(), snow.data());
        f.pet.setDecoration(decoration("scarf", "snow"));
        QVERIFY(!snow);
        QVERIFY(f.pet.falling()->isRunning());
        QVERIFY(!f.pet.falling()->keepsFloor());
        f.pet.setDecoration(std::nullopt);
        QVERIFY(!f.pet.falling());

        f.pet.setDecoration(decoration("hat", "petals"));
        f.pet.hide();
        QVERIFY(!f.pet.falling()->isRunning());
    }

    // At rest the pet wakes only when its breath moves the picture by a pixel, and a hidden pet
    // runs no timer at all.
    void restingPetRepaintsOnlyWhenItsBreathMovesAPixel()
    {
        Fixture f({.kind = PetKind::honeycomb, .scale = 4});
        test::PaintCounter paints(&f.pet);
        f.pet.show();
        QVERIFY(f.pet.isBreathing());
        // Processes the paints caused by showing before the count is reset, so only breath
        // repaints are counted.
        QCoreApplication::processEvents();
        paints.count = 0;
        int wakes = 0;
        QSet<QRect> groups;
        // 480 steps of 10 ms cover one whole 4.8 s breath. The results of advance are summed as
        // wakes, and at most 12 are allowed.
        for (int ms = 0; ms < 4800; ms += 10) {
            wakes += f.scheduler.advance(10ms);
            QCoreApplication::processEvents();
            groups.insert(f.pet.petGeometry().group(f.pet.factorsAt(f.clock.now()), 1));
        }
        QVERIFY2(wakes <= 12, qPrintable(QString::number(wakes)));
        // At least two paints and at least two distinct group rects show that the breath moved the
        // picture, and no paint happened without a wake.
        QVERIFY(paints.count >= 2);
        QVERIFY(paints.count <= wakes);
        QVERIFY(groups.size() >= 2);

        // A hidden pet, or a shown pet with breathing off, leaves nothing pending and keeps its
        // factors at (1, 1).
        f.pet.hide();
        QCOMPARE(f.scheduler.pendingCount(), 0);
        f.pet.show();
        f.pet.setBreathes(false);
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QCOMPARE(f.pet.factorsAt(f.clock.now()), QPointF(1, 1));
    }

    void movingPetRepaintsEveryFrameUntilItRests()
    {
        Fixture f({.kind = PetKind::peanut, .scale = 4, .breathes = false});
        f.pet.show();
        QVERIFY(!f.pet.isBreathing());
        QCOMPARE(f.scheduler.pendingCount(), 0);
        f.pet.setReceivedPulse(1);
        // Clears the delays requested while the pulse started, so only the following second is
        // counted. That second should request at least 30 frames of 16 ms and end with nothing
        // pending.
        f.scheduler.clearRequestedDelays();
        f.scheduler.advance(1s);
        QVERIFY(f.scheduler.requestedDelays().count(16ms) >= 30);
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }
};

KERPLIN_TEST(SquishyPetTest)
#include "SquishyPetTest.moc"
