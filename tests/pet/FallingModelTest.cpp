/*
 * Checks the simulation of snow or petals on a 16 by 16 pet grid. Pieces fall one row per move.
 * Snow can pile on the pet's head, up to what each column and its neighbours allow. Other pieces
 * settle on a floor at row 14, and petals also on row 13. shake turns piles and floor into chunks
 * that fly off the grid a cell per tick. A scheduled step drives moves, chunks and redraws. Scene
 * starts each model with a flat-topped sprite and random draws that neither sway nor spawn, so
 * tests place pieces by hand.
 */
#include "pet/FallingModel.h"

#include "PixelTestTools.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"

using namespace kerplin;
using test::colorAt;

namespace {

// As headPileGrowsToItsCapacity shows, white is drawn for the top piece of a snow pile and
// snowBottom for the pieces beneath it.
const QString white = QStringLiteral("#FFFFFF");
const QString snowBottom = QStringLiteral("#DCE6EC");

// A pet whose top is on `row` in the columns where `top` has a cell.
PixelSprite flatTop(int row = 3, const QString& top = QString(16, u'#'))
{
    // Only row `row` has text; the palette lists just "#", so other characters in `top`, such as
    // ".", are not cells.
    QStringList rows(16, QString());
    rows[row] = top;
    return PixelSprite({{QStringLiteral("#"), QStringLiteral("#111111")}}, rows);
}

// Draws that neither sway, nor spawn.
struct Scene
{
    test::VirtualScheduler scheduler;
    test::ScriptedRandom random {{}, 0.99};
    // Members are built in declaration order, so the scheduler and random source already exist
    // when the model takes them.
    FallingModel model {scheduler, random};

    explicit Scene(const FallingStyle& style = FallingStyle::snow(), const PixelSprite& sprite = flatTop())
    {
        // start sets both the sprite and the style, and asks the scheduler for the step timer.
        model.start(sprite, style);
    }

    // Drops pieces from the top row in the given columns, all at once, until each rests.
    void drop(const QList<int>& xs)
    {
        QList<FallingModel::Flake> flakes;
        for (const int x : xs)
            flakes.append({x, 0, QStringLiteral("#C9D9E3")});
        model.setFlakes(flakes);
        // Twenty moves is more than a piece falling one row per move needs to reach the floor, and
        // the check after the loop fails if any piece is still falling.
        for (int i = 0; i < 20 && !model.flakes().isEmpty(); ++i)
            model.moveFlakes();
        QVERIFY(model.flakes().isEmpty());
    }
    void dropEach(const QList<int>& xs)
    {
        // One at a time, each piece sees the pile left by the one before, unlike pieces dropped
        // together.
        for (const int x : xs)
            drop({x});
    }
};

QList<std::pair<int, int>> floorCells(const FallingModel& model)
{
    QList<std::pair<int, int>> cells;
    // Floor keys are column times 100 plus row, so key 314 is column 3, row 14; QMap's sorted keys
    // order the list by column, then row.
    for (const int key : model.floor().keys())
        cells.append({key / 100, key % 100});
    return cells;
}

} // namespace

class FallingModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void styleForEffect()
    {
        QCOMPARE(FallingStyle::forEffect(QStringLiteral("snow")), FallingStyle::snow());
        QCOMPARE(FallingStyle::forEffect(QStringLiteral("petals")), FallingStyle::petals());
        // Names must match exactly, and a missing effect gives no style.
        QVERIFY(!FallingStyle::forEffect(QStringLiteral("Snow")));
        QVERIFY(!FallingStyle::forEffect(QStringLiteral("rain")));
        QVERIFY(!FallingStyle::forEffect(std::nullopt));
    }

    void headPileGrowsToItsCapacity()
    {
        Scene scene;
        // Neighbours hold as many as column 7, so nothing rolls off it.
        scene.dropEach({6, 8, 7});
        scene.model.redraw();
        QCOMPARE(scene.model.pile(), (QMap<int, int> {{6, 1}, {7, 1}, {8, 1}}));
        // A lone piece on column 7 sits on row 2, just above the head's top at row 3.
        QCOMPARE(colorAt(scene.model.pixels(), 7, 2), white);
        scene.drop({7});
        scene.model.redraw();
        QCOMPARE(scene.model.pile().value(7), 2);
        // With two pieces, the lower one is redrawn in snowBottom and the new top on row 1 is
        // white.
        QCOMPARE(colorAt(scene.model.pixels(), 7, 2), snowBottom);
        QCOMPARE(colorAt(scene.model.pixels(), 7, 1), white);
        QVERIFY(scene.model.floor().isEmpty());

        // With room above the head, column 7 takes a third piece and then no more.
        Scene tall(FallingStyle::snow(), flatTop(6));
        tall.dropEach({5, 9, 6, 8, 7, 7, 6, 8, 7});
        QCOMPARE(tall.model.pile(), (QMap<int, int> {{5, 1}, {6, 2}, {7, 3}, {8, 2}, {9, 1}}));
        tall.drop({7});
        QCOMPARE(tall.model.pile().value(7), 3);
        // The tenth piece has no room on column 7, so it falls through to the floor below that
        // column.
        QCOMPARE(floorCells(tall.model), (QList<std::pair<int, int>> {{7, 14}}));
        tall.model.redraw();
        // The three pieces fill rows 5, 4 and 3 above a head on row 6.
        QCOMPARE(colorAt(tall.model.pixels(), 7, 5), snowBottom);
        QCOMPARE(colorAt(tall.model.pixels(), 7, 4), snowBottom);
        QCOMPARE(colorAt(tall.model.pixels(), 7, 3), white);
    }

    void outerColumnsAndPetalsNeverPile()
    {
        Scene snow;
        snow.dropEach({0, 1, 2, 3, 12, 13, 14, 15});
        // With the head across all 16 columns, only columns 4 to 11 can hold snow, so all eight
        // pieces reach the floor.
        QVERIFY(snow.model.pile().isEmpty());
        QCOMPARE(snow.model.floor().size(), 8);

        Scene petals(FallingStyle::petals());
        petals.dropEach({7, 7, 8, 4});
        // Petals never pile, even over the middle of the head.
        QVERIFY(petals.model.pile().isEmpty());
        QCOMPARE(petals.model.floor().size(), 4);
    }

    void landingPieceRollsToALowerNeighbour()
    {
        Scene scene;
        scene.drop({7});
        // The second piece finds column 7 at 1 and column 6 at 0, so it rolls left.
        scene.drop({7});
        // Column 6 is lower than 7 and below its capacity of 2, and is tried before 8.
        QCOMPARE(scene.model.pile(), (QMap<int, int> {{6, 1}, {7, 1}}));
        scene.drop({7});
        // The third finds columns 6 and 7 both at 1 and column 8 lower, so it rolls right.
        QCOMPARE(scene.model.pile(), (QMap<int, int> {{6, 1}, {7, 1}, {8, 1}}));
    }

    void piecesLandingTogetherAllCount()
    {
        Scene scene;
        scene.drop({5});
        // Both see column 4 empty; neither neighbour is lower, so both stay beyond its capacity.
        scene.drop({4, 4});
        QCOMPARE(scene.model.pile(), (QMap<int, int> {{4, 2}, {5, 1}}));
    }

    void snowFloorFillsRow14()
    {
        Scene scene;
        for (int i = 0; i < 4; ++i)
            scene.model.arrive(3, QStringLiteral("#C9D9E3"));
        // A piece tries its column, then the neighbour farther from the middle, then the nearer
        // one; the fourth arrival finds all three taken and is lost.
        QCOMPARE(floorCells(scene.model), (QList<std::pair<int, int>> {{2, 14}, {3, 14}, {4, 14}}));
        // Right of the middle, the neighbour farther out comes first too.
        for (int i = 0; i < 3; ++i)
            scene.model.arrive(12, QStringLiteral("#C9D9E3"));
        QCOMPARE(floorCells(scene.model).mid(3), (QList<std::pair<int, int>> {{11, 14}, {12, 14}, {13, 14}}));
        scene.model.arrive(12, QStringLiteral("#C9D9E3"));
        // Column 12 and both its neighbours are taken, so this arrival is lost too.
        QCOMPARE(scene.model.floor().size(), 6);
        for (int x = 0; x < 16; ++x)
            scene.model.arrive(x, QStringLiteral("#C9D9E3"));
        QCOMPARE(scene.model.floor().size(), 16);
        scene.model.arrive(8, QStringLiteral("#C9D9E3"));
        // On a full floor, arrivals are lost.
        QCOMPARE(scene.model.floor().size(), 16);

        scene.model.redraw();
        const QList<Pixel> cells = scene.model.pixels();
        // The 16 floor cells on row 14 draw as 32 cells, because each column also gets a cell on
        // row 15 in another colour.
        QCOMPARE(cells.size(), 32);
        for (int x = 0; x < 16; ++x) {
            QCOMPARE(colorAt(cells, x, 14), white);
            QCOMPARE(colorAt(cells, x, 15), QStringLiteral("#C3D3DE"));
        }
    }

    void petalFloorHeapsIntoAMound()
    {
        Scene scene(FallingStyle::petals());
        const QStringList colors {QStringLiteral("#000001"), QStringLiteral("#000002"),
            QStringLiteral("#000003"), QStringLiteral("#000004"), QStringLiteral("#000005"),
            QStringLiteral("#000006")};
        for (const QString& hex : colors)
            scene.model.arrive(3, hex);
        const QMap<int, QString> expected {
            {314, colors[0]}, {313, colors[1]}, {214, colors[2]}, {213, colors[3]}, {414, colors[4]}};
        QCOMPARE(scene.model.floor(), expected);

        // Edges fall to the neighbour inward; row 13 holds only columns 2, 3, 12 and 13.
        Scene edges(FallingStyle::petals());
        for (int i = 0; i < 3; ++i) {
            edges.model.arrive(0, QStringLiteral("#000001"));
            edges.model.arrive(15, QStringLiteral("#000001"));
        }
        // Only the first piece at each edge finds room, in column 1 or 14; the other two arrivals
        // there are lost.
        QCOMPARE(floorCells(edges.model), (QList<std::pair<int, int>> {{1, 14}, {14, 14}}));
        for (int i = 0; i < 40; ++i)
            edges.model.arrive(i % 16, QStringLiteral("#000001"));
        // The 18 cells are row 14 in columns 1 to 14, plus row 13 in columns 2, 3, 12 and 13.
        QCOMPARE(edges.model.floor().size(), 18);
        for (const auto& [x, y] : floorCells(edges.model))
            QVERIFY(x != 0 && x != 15 && (y == 14 || QList<int> {2, 3, 12, 13}.contains(x)));
    }

    void floorCanBeSwitchedOff()
    {
        Scene scene;
        scene.model.arrive(7, white);
        scene.model.redraw();
        scene.model.setKeepsFloor(false);
        // Switching the floor off empties it and the drawn pixels at once, and arrivals while it
        // is off are lost.
        QVERIFY(scene.model.floor().isEmpty());
        QVERIFY(scene.model.pixels().isEmpty());
        scene.model.arrive(7, white);
        QVERIFY(scene.model.floor().isEmpty());
        scene.model.setKeepsFloor(true);
        scene.model.arrive(7, white);
        QCOMPARE(scene.model.floor().size(), 1);
    }

    void shakeSendsPilesAndFloorFlying()
    {
        Scene scene(FallingStyle::snow(), flatTop(3, QStringLiteral("......###")));
        scene.dropEach({6, 7, 8, 8});
        QCOMPARE(scene.model.pile(), (QMap<int, int> {{6, 1}, {7, 1}, {8, 2}}));
        for (const int x : {0, 7, 8, 15})
            scene.model.arrive(x, white);
        scene.model.shake();
        QVERIFY(scene.model.pile().isEmpty());
        QVERIFY(scene.model.floor().isEmpty());
        const QList<FallingModel::Chunk> head {
            {6, 2, -1, 1, white}, {7, 2, -1, 1, white}, {8, 2, 1, 1, snowBottom}, {8, 1, 1, 1, white}};
        QCOMPARE(scene.model.chunks().mid(0, 4), head);
        const QList<FallingModel::Chunk> floor {
            {0, 14, -1, 0, white}, {7, 14, -1, 0, white}, {8, 14, 1, 0, white}, {15, 14, 1, 0, white}};
        QCOMPARE(scene.model.chunks().mid(4), floor);

        // Chunks move every tick and leave the grid.
        scene.model.step();
        // One step moves the first chunk from (6, 2) to (5, 3).
        QCOMPARE(scene.model.chunks().first(), (FallingModel::Chunk {5, 3, -1, 1, white}));
        // The floor chunks from columns 0 and 15 have left the grid, leaving 6 of 8.
        QCOMPARE(scene.model.chunks().size(), 6);
    }

    void floorChunksAreGoneWithinEightTicks()
    {
        Scene scene;
        for (int x = 0; x < 16; ++x)
            scene.model.arrive(x, white);
        scene.model.shake();
        QCOMPARE(scene.model.chunks().size(), 16);
        for (int i = 0; i < 7; ++i)
            scene.model.step();
        // After seven ticks only columns 7 and 8 are left; they need eight moves to pass column 0
        // or 15.
        QCOMPARE(scene.model.chunks().size(), 2);
        scene.model.step();
        QVERIFY(scene.model.chunks().isEmpty());
    }

    void shakingNothingChangesNothing()
    {
        Scene scene;
        scene.model.setFlakes({{5, 4, white}});
        scene.model.redraw();
        const QList<Pixel> before = scene.model.pixels();
        scene.model.shake();
        QVERIFY(scene.model.chunks().isEmpty());
        // With no pile or floor there is nothing to throw, and the falling piece is neither turned
        // into a chunk nor redrawn.
        QCOMPARE(scene.model.pixels(), before);
    }

    void newSpriteGivesNewHeads()
    {
        Scene scene;
        QStringList rows(16, QString());
        rows[6] = QStringLiteral("......##");
        scene.model.setSprite(PixelSprite({{QStringLiteral("#"), QStringLiteral("#111111")}}, rows));
        // surface maps each column that has a sprite cell to its top row, here only columns 6 and
        // 7 at row 6.
        QCOMPARE(scene.model.surface(), (QMap<int, int> {{6, 6}, {7, 6}}));
        scene.drop({7});
        QCOMPARE(scene.model.pile(), (QMap<int, int> {{7, 1}}));
        scene.model.redraw();
        QCOMPARE(colorAt(scene.model.pixels(), 7, 5), white);
    }

    void piecesSwayAndSpawnAsDrawn()
    {
        Scene scene(FallingStyle::petals());
        // A sway (below 1/2) to the right (not below 0.5), kept inside the grid; then a spawn,
        // in column 1 + 13, in the last of the six colours.
        scene.random.push(0.1);
        scene.random.push(0.7);
        scene.random.push(0.2);
        scene.random.push(0.99);
        scene.random.push(0.9);
        scene.model.setFlakes({{15, 3, QStringLiteral("#000001")}});
        scene.model.moveFlakes();
        const QList<FallingModel::Flake> flakes {
            {15, 4, QStringLiteral("#000001")}, {14, 0, QStringLiteral("#F4C7A8")}};
        QCOMPARE(scene.model.flakes(), flakes);
        // Two draws go to the existing piece's sway and three to the spawn.
        QCOMPARE(scene.random.draws(), 5);

        // At the most pieces, no spawn is drawn.
        scene.model.setFlakes(QList<FallingModel::Flake>(6, {7, 0, white}));
        const int draws = scene.random.draws();
        scene.model.moveFlakes();
        // With six pieces, each takes one sway draw (0.99 means no sway, so no direction draw),
        // and no spawn is drawn.
        QCOMPARE(scene.random.draws(), draws + 6);
    }

    void redrawsOnEvenTicksWithoutChunks()
    {
        Scene scene;
        scene.model.setFlakes({{7, 6, white}});
        QList<int> redrawn;
        QObject owner;
        scene.model.pixels.subscribe(
            &owner, [&](const QList<Pixel>&) { redrawn.append(scene.model.tick()); });
        for (int i = 0; i < 4; ++i)
            scene.model.step();
        // Without chunks, pieces move and pixels redraw only on even ticks: four steps give
        // redraws at 2 and 4, and a fall from row 6 to 8.
        QCOMPARE(redrawn, (QList<int> {2, 4}));
        QCOMPARE(scene.model.flakes().first().y, 8);

        scene.model.arrive(3, white);
        redrawn.clear();
        scene.model.shake();
        for (int i = 0; i < 3; ++i)
            scene.model.step();
        // The shake, then every tick while the chunk flies.
        QCOMPARE(redrawn, (QList<int> {4, 5, 6, 7}));
        // Over those three ticks the piece moved only on tick 6.
        QCOMPARE(scene.model.flakes().first().y, 9);
    }

    void timerStepsOnlyWhileStarted()
    {
        Scene scene;
        // Starting requests a single timer of 100 ms.
        QCOMPARE(scene.scheduler.requestedDelays(), (QList<Scheduler::Ms> {std::chrono::milliseconds(100)}));
        scene.scheduler.advance(std::chrono::milliseconds(1000));
        QCOMPARE(scene.model.tick(), 10);
        // Starting again keeps the one timer, with the new style.
        scene.model.start(flatTop(), FallingStyle::petals());
        QCOMPARE(scene.model.style(), FallingStyle::petals());
        scene.scheduler.advance(std::chrono::milliseconds(500));
        // Restarting kept one timer: 500 ms adds exactly 5 ticks, not 10.
        QCOMPARE(scene.model.tick(), 15);
        scene.model.stop();
        QVERIFY(!scene.model.isRunning());
        scene.scheduler.advance(std::chrono::milliseconds(1000));
        QCOMPARE(scene.model.tick(), 15);
        scene.model.start(flatTop(), FallingStyle::petals());
        scene.scheduler.advance(std::chrono::milliseconds(300));
        // After stop, starting again resumes the count at 15, and 300 ms brings it to 18.
        QCOMPARE(scene.model.tick(), 18);
    }
};

KERPLIN_TEST(FallingModelTest)
#include "FallingModelTest.moc"
