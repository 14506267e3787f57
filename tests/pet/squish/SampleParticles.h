#pragma once

#include "pet/SquishParticle.h"

namespace kerplin::test {

// A shape dropped from row 12 at a slow start: it lands at step 9 (0.15 s) and has faded by
// 0.55 s.
inline SquishParticle fallingBlock(double x, QList<SquishParticle::Cell> cells)
{
    SquishParticle p;
    p.cells = std::move(cells);
    p.x = x;
    p.y = 12;
    p.vy = 0.02;
    p.gravity = 0.02;
    return p;
}

// The left column of a hobbang press.
inline SquishParticle leftSteam()
{
    SquishParticle p;
    p.x = 5.5;
    p.y = 3;
    p.steam = SquishParticle::Steam {5, 0, 3.6, 1, 1.6};
    return p;
}

} // namespace kerplin::test
