/*
 * Builds a pet kind's answer to a press: overlay pixels, how long they hold and fade, and a burst
 * of particles. The chocolate's pixels depend on the pressed cell. The butter and the honeycomb
 * draw random numbers for their particles, and the hobbang gets two fixed steam columns. The
 * sherbet and the peanut fall through to an effect with no pixels and no particles.
 */
#include "SquishEffect.h"

#include "base/RandomSource.h"
#include "pixel/SpriteTables.h"

#include <numbers>

namespace kerplin {

namespace {

// The chocolate bar is cut into four segments by grooves at columns 7-8 and on row 10; a press
// darkens the segment it falls in.
QList<Pixel> chocoSegment(QPoint pressed)
{
    // For example, a press at (10, 3) gives left 9, top 4 and bottom 9, so columns 9 to 13 of rows
    // 4 to 9.
    const int left = pressed.x() < 8 ? 2 : 9;
    const int top = pressed.y() < 10 ? 4 : 11;
    // A press in the lower half covers only row 11.
    const int bottom = pressed.y() < 10 ? 9 : 11; // rows 12 and 13 already have the groove's colour
    const PixelSprite sprite = petSprite(PetKind::choco);
    QList<Pixel> out;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= left + 4; ++x) {
            const PixelSprite::Cell cell = sprite.cell(x, y);
            // Only cells of these two colours are recoloured; any other cell in the segment is
            // left out of the effect.
            if (cell == QStringLiteral("#A97B62") || cell == QStringLiteral("#C29A82"))
                out.append({x, y, QStringLiteral("#8E6550")});
        }
    }
    return out;
}

// A zigzag across the top of the block, whatever was pressed.
QList<Pixel> butterCrack()
{
    const QString crack = QStringLiteral("#C9AE62");
    return {{5, 5, crack}, {6, 6, crack}, {7, 5, crack}, {8, 6, crack}, {9, 5, crack}, {10, 6, crack},
        {7, 7, crack}, {9, 7, crack}};
}

QList<SquishParticle> butterFlakes(RandomSource& random)
{
    QList<SquishParticle> out;
    // Each flake starts on row 5 moving upward (negative vy). Gravity of 0.035 per step then turns
    // it back down.
    for (int i = 0; i < 5; ++i) {
        SquishParticle flake;
        flake.cells = {{0, 0, QStringLiteral("#FBF1CC")}};
        if (random.chance(0.5))
            flake.cells.append({1, 0, QStringLiteral("#E2CD86")});
        // Flakes start at a random x between columns 6 and 10.
        flake.x = random.uniform(6, 10);
        flake.y = 5;
        const double sideways = random.uniform(0.12, 0.26);
        flake.vx = i % 2 == 0 ? -sideways : sideways; // flakes 0, 2 and 4 fly left
        flake.vy = -random.uniform(0.35, 0.6);
        flake.gravity = 0.035;
        out.append(flake);
    }
    return out;
}

// Two curls of steam swaying in opposition.
QList<SquishParticle> hobbangSteam()
{
    QList<SquishParticle> out;
    // Phases 0 and pi make the two sines opposite, so one column sways left while the other sways
    // right.
    for (const auto& [x, phase] : {std::pair {5.5, 0.0}, std::pair {9.5, std::numbers::pi}}) {
        SquishParticle column;
        column.x = x;
        column.y = 3;
        // Five cells long, rising 3.6 cells per second with one cell of sway, for 1.6 seconds.
        column.steam = SquishParticle::Steam {5, phase, 3.6, 1, 1.6};
        out.append(column);
    }
    return out;
}

QList<Pixel> honeyHoles()
{
    const QString light = QStringLiteral("#E8A33A");
    const QString dark = QStringLiteral("#C97F1A");
    return {{5, 4, light}, {5, 5, dark}, {9, 4, light}, {9, 5, dark}};
}

// Three drops: left, right, and a flatter, higher one to the left again.
QList<SquishParticle> honeyDrops(RandomSource& random)
{
    QList<SquishParticle> out;
    const int sides[] = {-1, 1, -1};
    for (int i = 0; i < 3; ++i) {
        const int side = sides[i];
        SquishParticle drop;
        // The side puts the drops at x 5.5 (left) and 9.5 (right).
        drop.x = 2.0 * side + 7.5;
        drop.y = 3;
        // The third drop gets half the sideways speed and 1.2 times the upward speed. An upward
        // draw of 0.3 to 0.38 thus becomes 0.36 to 0.456.
        drop.vx = side * random.uniform(0.09, 0.14) * (i == 2 ? 0.5 : 1.0);
        drop.vy = -random.uniform(0.3, 0.38) * (i == 2 ? 1.2 : 1.0);
        drop.gravity = 0.011;
        drop.drag = 0.985;
        // maxFall caps the falling speed and drag slows the sideways speed each step, so the drops
        // sink slowly into a puddle.
        drop.maxFall = 0.32;
        drop.landing = SquishParticle::Landing::puddle;
        drop.isHoney = true;
        out.append(drop);
    }
    return out;
}

} // namespace

SquishEffect SquishEffect::make(PetKind kind, QPoint pressed, RandomSource& random)
{
    switch (kind) {
    case PetKind::choco:
        return {chocoSegment(pressed), 0.12, 0.2, {}};
    case PetKind::butter: {
        SquishEffect effect {butterCrack(), 0.25, 0.6, {}};
        effect.particles = butterFlakes(random);
        return effect;
    }
    case PetKind::hobbang:
        return {{}, 0, 0.3, hobbangSteam()};
    case PetKind::sherbet:
    case PetKind::peanut:
        // These two kinds have no special effect and take the default below.
        break;
    case PetKind::honeycomb: {
        SquishEffect effect {honeyHoles(), 0.3, 1.0, {}};
        effect.particles = honeyDrops(random);
        return effect;
    }
    }
    // No pixels and no particles, with a 0.3-second fade. It is also reached by any value outside
    // the listed kinds.
    return {{}, 0, 0.3, {}};
}

SquishEffect SquishEffect::make(PetKind kind, QPoint pressed)
{
    // Uses the system's randomness, so butter and honeycomb effects vary between calls.
    return make(kind, pressed, RandomSource::system());
}

} // namespace kerplin
