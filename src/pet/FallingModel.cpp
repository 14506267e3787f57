/*
 * Simulates a falling effect on a 16 x 16 grid. start() keeps the style, reads the top of the
 * sprite into m_surface and sets a 0.1 s timer that calls step(). On even ticks, moveFlakes()
 * drops pieces, lands them on head piles (m_pile) or passes them to arrive() for the floor
 * (m_floor), and spawns new ones. shake() turns piles and floor into chunks, and redraw() gathers
 * everything into pixels.
 */
#include "FallingModel.h"

namespace kerplin {

namespace {

constexpr int floorRow = 14;
const QString snowFloor = QStringLiteral("#FFFFFF");
const QString snowFloorCovered = QStringLiteral("#E8EFF3");
const QString snowShadow = QStringLiteral("#C3D3DE");

// Floor columns from the middle outward.
QList<std::pair<int, int>> rowFromMiddle(int count)
{
    QList<std::pair<int, int>> cells;
    // Pairs columns on either side of the middle: rowFromMiddle(16) gives 7, 8, 6, 9 and so on out
    // to 0, 15, all on row 14; an odd count drops its last column.
    for (int i = 0; i < count / 2; ++i)
        cells << std::pair {7 - i, floorRow} << std::pair {8 + i, floorRow};
    return cells;
}

} // namespace

FallingModel::FallingModel(Scheduler& scheduler, RandomSource& random, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_random(random)
{ }

const QList<std::pair<int, int>>& FallingModel::flatFloorOrder()
{
    static const QList<std::pair<int, int>> order = rowFromMiddle(16);
    return order;
}

const QList<std::pair<int, int>>& FallingModel::moundFloorOrder()
{
    static const QList<std::pair<int, int>> order
        = rowFromMiddle(14) + QList<std::pair<int, int>> {{3, 13}, {12, 13}, {2, 13}, {13, 13}};
    return order;
}

int FallingModel::headCapacity(int column)
{
    // Head piles are highest over the middle: 3 at columns 7 and 8, 2 at 6 and 9, 1 at 4, 5, 10
    // and 11, none elsewhere.
    switch (column) {
    case 4:
    case 5:
    case 10:
    case 11:
        return 1;
    case 6:
    case 9:
        return 2;
    case 7:
    case 8:
        return 3;
    default:
        return 0;
    }
}

void FallingModel::start(const PixelSprite& sprite, const FallingStyle& style)
{
    m_style = style;
    setSprite(sprite);
    // Returning keeps the running timer, so a restart never adds a second one.
    if (m_timer.isActive())
        return;
    m_timer = m_scheduler.every(std::chrono::milliseconds(100), this, [this] { step(); });
}

void FallingModel::stop()
{
    m_timer.cancel();
    m_timer = TimerHandle();
}

void FallingModel::setSprite(const PixelSprite& sprite)
{
    m_surface.clear();
    // Each of the 16 columns keeps the first set cell from the top; columns the sprite never
    // covers stay out of m_surface.
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < sprite.grid().size(); ++y) {
            if (sprite.cell(x, y)) {
                m_surface.insert(x, y);
                break;
            }
        }
    }
}

void FallingModel::setKeepsFloor(bool keepsFloor)
{
    m_keepsFloor = keepsFloor;
    if (!keepsFloor && !m_floor.isEmpty()) {
        m_floor.clear();
        redraw();
    }
}

void FallingModel::step()
{
    ++m_tick;
    // Pieces move on even ticks only, once every 0.2 s.
    const bool even = m_tick % 2 == 0;
    if (!m_chunks.isEmpty()) {
        QList<Chunk> flying;
        for (Chunk chunk : std::as_const(m_chunks)) {
            chunk.x += chunk.dx;
            chunk.y += chunk.dy;
            if (chunk.y <= floorRow && chunk.x >= 0 && chunk.x <= 15)
                flying.append(chunk);
        }
        m_chunks = flying;
        if (even)
            moveFlakes();
        redraw();
    } else if (even) {
        moveFlakes();
        redraw();
    }
}

void FallingModel::moveFlakes()
{
    QList<Flake> falling;
    QList<int> landed; // columns
    for (Flake flake : std::as_const(m_flakes)) {
        flake.y += 1;
        // The draw is 0 with a chance of 1 in swayOdds: 1 in 5 for snow.
        if (m_random.uniformInt(0, m_style.swayOdds - 1) == 0)
            flake.x = qBound(0, flake.x + (m_random.chance(0.5) ? -1 : 1), 15);
        if (m_style.piles) {
            const auto surface = m_surface.constFind(flake.x);
            const int n = m_pile.value(flake.x);
            // Lands just above the pile: with the head top at row 6 and one piece resting there, a
            // piece reaching row 4 stops.
            if (surface != m_surface.constEnd() && n < headCapacity(flake.x) && flake.y == *surface - 1 - n) {
                landed.append(flake.x);
                continue;
            }
        }
        if (flake.y < floorRow)
            falling.append(flake);
        else
            arrive(flake.x, flake.hex);
    }
    m_flakes = falling;

    // A landing piece rolls to a lower neighbour with room, the left one first.
    for (const int o : std::as_const(landed)) {
        int chosen = o;
        for (const int b : {o - 1, o + 1}) {
            const int count = m_pile.value(b);
            // Counts include pieces landed earlier in this move, so a piece landing on column 7
            // over 2 others rolls to column 6 when 6 holds fewer than 2.
            if (m_surface.contains(b) && count < m_pile.value(o) && count < headCapacity(b)) {
                chosen = b;
                break;
            }
        }
        m_pile[chosen] += 1;
    }

    // At most one new piece per move, and only while fewer than maxPieces are falling.
    if (m_flakes.size() < m_style.maxPieces && m_random.next() < m_style.spawnChance) {
        const int x = m_random.uniformInt(1, 14);
        const QString hex = m_style.pieces.isEmpty()
            ? m_style.top
            : m_style.pieces.at(m_random.uniformInt(0, static_cast<int>(m_style.pieces.size()) - 1));
        m_flakes.append(Flake {x, 0, hex});
    }
}

void FallingModel::arrive(int x, const QString& hex)
{
    if (!m_keepsFloor)
        return;
    const auto& order = m_style.flatFloor ? flatFloorOrder() : moundFloorOrder();
    // The own column first, then the neighbour farther from the middle, then the nearer one.
    const int away = x < 8 ? -1 : 1;
    // A piece at column 3 tries column 3, then 2, then 4, each in floor order; when all three are
    // full it vanishes.
    for (const int offset : {0, away, -away}) {
        const int column = x + offset;
        for (const auto& [cx, cy] : order) {
            const int key = cx * 100 + cy;
            if (cx == column && !m_floor.contains(key)) {
                // Snow floors store white, and redraw picks the shade from the cell above.
                m_floor.insert(key, m_style.piles ? snowFloor : hex);
                return;
            }
        }
    }
}

QList<Pixel> FallingModel::pileCells() const
{
    QList<Pixel> cells;
    for (auto it = m_pile.cbegin(); it != m_pile.cend(); ++it) {
        const int c = it.key();
        const int n = it.value();
        const auto surface = m_surface.constFind(c);
        if (n <= 0 || surface == m_surface.constEnd())
            continue;
        for (int l = 0; l < n; ++l)
            cells.append(Pixel {c, *surface - 1 - l, l == n - 1 ? m_style.top : m_style.bottom});
    }
    return cells;
}

void FallingModel::shake()
{
    // Head pieces fly down and outward; floor pieces slide outward along their row.
    for (const Pixel& p : pileCells())
        m_chunks.append(Chunk {p.x, p.y, p.x < 8 ? -1 : 1, 1, p.hex});
    for (auto it = m_floor.cbegin(); it != m_floor.cend(); ++it) {
        const int k = it.key();
        // A key of 800 or more is column 8 or further right, which slides right.
        m_chunks.append(Chunk {k / 100, k % 100, k >= 800 ? 1 : -1, 0, it.value()});
    }
    m_pile.clear();
    m_floor.clear();
    redraw();
}

void FallingModel::redraw()
{
    QList<Pixel> cells = pileCells();
    for (auto it = m_floor.cbegin(); it != m_floor.cend(); ++it) {
        const int x = it.key() / 100;
        const int y = it.key() % 100;
        if (m_style.piles) {
            // A floor cell with another one just above it, as (3, 14) under the mound's (3, 13),
            // takes the covered shade.
            cells.append(Pixel {x, y, m_floor.contains(x * 100 + y - 1) ? snowFloorCovered : snowFloor});
            if (y == floorRow)
                cells.append(Pixel {x, 15, snowShadow});
        } else {
            cells.append(Pixel {x, y, it.value()});
        }
    }
    for (const Flake& flake : std::as_const(m_flakes))
        cells.append(Pixel {flake.x, flake.y, flake.hex});
    for (const Chunk& chunk : std::as_const(m_chunks))
        cells.append(Pixel {chunk.x, chunk.y, chunk.hex});
    pixels = cells;
}

} // namespace kerplin
