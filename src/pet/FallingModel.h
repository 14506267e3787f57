#pragma once

#include "base/Published.h"
#include "base/RandomSource.h"
#include "base/Scheduler.h"
#include "pet/FallingStyle.h"
#include "pixel/Pixel.h"
#include "pixel/PixelSprite.h"

#include <QList>
#include <QMap>
#include <QObject>

namespace kerplin {

// Pieces falling over a pet on its 16 x 16 grid: they drop a cell at a time with a random sway,
// rest in small piles on the pet's head (snow only) and on the floor row under it, and fly off
// when shaken. Stepped every 0.1 s while started; the cells to draw are published as `pixels`.
//
// Random draws, in order, per falling piece and move: the sway (one draw when swayOdds > 1,
// sway on a value below 1 / swayOdds) and, when it sways, the side (below 0.5 is left); then,
// with room for another piece, the spawn (below spawnChance), its column (1 to 14) and, when
// the style lists colours, its colour.
class FallingModel : public QObject
{
    Q_OBJECT
public:
    struct Flake
    {
        int x;
        int y;
        QString hex;
        bool operator==(const Flake&) const = default;
    };
    struct Chunk
    {
        int x;
        int y;
        int dx;
        int dy;
        QString hex;
        bool operator==(const Chunk&) const = default;
    };

    explicit FallingModel(Scheduler& scheduler = Scheduler::main(),
        RandomSource& random = RandomSource::system(), QObject* parent = nullptr);

    // The cells to draw: piles, floor, falling pieces, then flying chunks.
    Published<QList<Pixel>> pixels;

    // Takes the style and the sprite, and starts stepping unless already stepping; a running
    // simulation carries on with the new style.
    void start(const PixelSprite& sprite, const FallingStyle& style);
    // Stops stepping; the pieces stay where they are for the next start.
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // Finds the top of the pet in every column; piles, floor and pieces stay as they are.
    void setSprite(const PixelSprite& sprite);
    // Without a floor, nothing stays under the pet and what lay there is gone at once.
    void setKeepsFloor(bool keepsFloor);
    bool keepsFloor() const { return m_keepsFloor; }
    // Sends everything resting on the head and the floor flying.
    void shake();

    // One 0.1 s step: chunks move every step, pieces every second step.
    void step();
    void moveFlakes();
    // A piece reaching the floor near column x takes the first free floor cell of its own
    // column or a neighbour, or vanishes.
    void arrive(int x, const QString& hex);
    void redraw();

    const FallingStyle& style() const { return m_style; }
    int tick() const { return m_tick; }
    // Floor cell (x, y) under the key x * 100 + y.
    const QMap<int, QString>& floor() const { return m_floor; }
    // Column to the number of pieces resting on the head there.
    const QMap<int, int>& pile() const { return m_pile; }
    // Column to the row of the pet's top cell; columns without cells are missing.
    const QMap<int, int>& surface() const { return m_surface; }
    const QList<Flake>& flakes() const { return m_flakes; }
    const QList<Chunk>& chunks() const { return m_chunks; }
    // For scripted scenes: pieces already in the air.
    void setFlakes(QList<Flake> flakes) { m_flakes = std::move(flakes); }

    // The floor cells in the order a column fills them.
    static const QList<std::pair<int, int>>& flatFloorOrder();
    static const QList<std::pair<int, int>>& moundFloorOrder();
    // The most pieces a column's head pile takes from falling pieces.
    static int headCapacity(int column);

private:
    // The pieces resting on the head, from the bottom of each pile, the top one in the top colour.
    QList<Pixel> pileCells() const;

    Scheduler& m_scheduler;
    RandomSource& m_random;
    QMap<int, QString> m_floor;
    bool m_keepsFloor = true;
    FallingStyle m_style = FallingStyle::snow();
    TimerHandle m_timer;
    int m_tick = 0;
    QList<Flake> m_flakes;
    QList<Chunk> m_chunks;
    QMap<int, int> m_pile;
    QMap<int, int> m_surface;
};

} // namespace kerplin
