/*
 * Replays a particle's motion at 60 fixed steps per second from its start to a given age, then
 * turns that state into cells to draw. state() applies gravity, the fall cap, drag and the floor.
 * pixels() draws the particle's shape, or a honey drop's trail and blob, while it is airborne, and
 * a faded shape or a growing puddle once it has landed. Steam skips the physics entirely and is
 * drawn by steamPixels.
 */
#include "SquishParticle.h"

#include <algorithm>
#include <cmath>

namespace kerplin {

namespace {

// A honey drop remembers at most its four latest positions.
constexpr int trailLength = 4;
constexpr double fadeSeconds = 0.4;
constexpr double puddleHoldSeconds = 0.8;
constexpr double puddleFadeSeconds = 1.2;
constexpr double fastFall = 0.18; // faster than this a honey drop is drawn as a streak

const QString honeyLight = QStringLiteral("#F2B84B");
const QString honeyPale = QStringLiteral("#FFE3A3");
const QString honey = QStringLiteral("#E8A33A");
const QString honeyDark = QStringLiteral("#C97F1A");
const QString steamLow = QStringLiteral("#CFC6BA");
const QString steamHigh = QStringLiteral("#DDD6CC");

// The nearest whole cell, halves away from zero.
int cell(double value)
{
    return int(std::round(value));
}

} // namespace

SquishParticle::State SquishParticle::state(double age) const
{
    age = std::max(age, 0.0);
    State s {x, y, vy, std::nullopt, {}};
    double vxNow = vx;
    // The step count truncates: age 0.5 gives 30 steps, and age 0.01 gives none, leaving the start
    // state.
    const auto steps = qint64(60.0 * age);
    for (qint64 k = 1; k <= steps; ++k) {
        // Velocity is updated before position, and gravity is added before the maxFall cap is
        // applied.
        s.vy = std::min(maxFall, s.vy + gravity);
        vxNow *= drag;
        s.x += vxNow;
        s.y += s.vy;
        if (isHoney) {
            s.trail.append({s.x, s.y});
            if (s.trail.size() > trailLength)
                s.trail.removeFirst();
        }
        // Landing is checked only while falling, so a particle moving upward can pass below the
        // floor row.
        if (s.vy > 0 && s.y >= floorRow) {
            s.y = floorRow;
            s.vy = 0;
            s.trail.clear();
            // For example, landing at step 45 (0.75 s) with age 1.0 gives landedFor 0.25.
            s.landedFor = age - double(k) / 60.0;
            break;
        }
    }
    return s;
}

QList<SquishParticle::DrawnCell> SquishParticle::pixels(double age) const
{
    age = std::max(age, 0.0);
    if (steam)
        return steamPixels(*steam, x, y, age);

    const State s = state(age);
    const int px = cell(s.x);
    const int py = cell(s.y);
    QList<DrawnCell> out;

    if (!s.landedFor) {
        if (isHoney) {
            // Every trail entry but the newest is drawn, fainter toward the oldest. With four
            // entries, the alphas are 0.0875, 0.175 and 0.2625.
            for (qsizetype k = 1; k < s.trail.size(); ++k) {
                const auto& [tx, ty] = s.trail[k - 1];
                out.append({cell(tx), cell(ty), honeyLight, double(k) * 0.35 * 0.25});
            }
            // A fast drop is drawn as a three-cell vertical streak, and a slower one as a 2 × 2
            // blob.
            if (std::abs(s.vy) > fastFall) {
                out.append({px, py - 1, honeyLight, 0.55});
                out.append({px, py, honey, 1});
                out.append({px, py + 1, honeyDark, 1});
            } else {
                out.append({px, py, honeyPale, 1});
                out.append({px + 1, py, honey, 1});
                out.append({px, py + 1, honey, 1});
                out.append({px + 1, py + 1, honeyDark, 1});
            }
        } else {
            for (const Cell& c : cells)
                out.append({px + c.dx, py + c.dy, c.hex, 1});
        }
        return out;
    }

    const double landedFor = *s.landedFor;
    switch (landing) {
    case Landing::fade: {
        // Cells below the anchor flatten onto the floor row.
        const double alpha = std::max(0.0, 1 - landedFor / fadeSeconds);
        for (const Cell& c : cells)
            out.append({px + c.dx, int(floorRow) + std::min(c.dy, 0), c.hex, alpha});
        break;
    }
    case Landing::puddle: {
        // The puddle is 1 cell wide at landing, 2 after 0.25 s and 3 from 0.5 s. It stays opaque
        // for 0.8 s and is gone at 2.0 s.
        const int width = std::min(3, int(4 * landedFor) + 1);
        const double alpha = landedFor <= puddleHoldSeconds
            ? 1.0
            : std::max(0.0, 1 - (landedFor - puddleHoldSeconds) / puddleFadeSeconds);
        // A width of 3 spans px - 1 to px + 1; a width of 2 spans px - 1 and px.
        const int left = px - width / 2;
        for (int i = 0; i < width; ++i)
            out.append({left + i, int(floorRow) + 1, i == 0 ? honeyPale : honey, alpha});
        break;
    }
    }
    return out;
}

QList<SquishParticle::DrawnCell> SquishParticle::steamPixels(
    const Steam& steam, double x, double y, double age)
{
    age = std::max(age, 0.0);
    QList<DrawnCell> out;
    // An expired column or one with no cells draws nothing.
    if (age >= steam.duration || steam.length <= 0)
        return out;
    const double life = 1 - age / steam.duration;
    for (int i = 0; i < steam.length; ++i) {
        // Each cell's sway is offset by its index and by time, so the column wiggles as it rises.
        const int column = cell(std::sin(0.9 * i + steam.phase + 5 * age) * steam.amplitude + x);
        const int row = cell(y - i - steam.rise * age);
        // For a length of 5, cell 0 keeps full strength and cell 4 keeps 1 - 4/7, about 0.43.
        const double thinning = 1 - double(i) / (steam.length + 2);
        out.append({column, row, i < 2 ? steamLow : steamHigh, thinning * life});
    }
    return out;
}

} // namespace kerplin
