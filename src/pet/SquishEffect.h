#pragma once

#include "model/PetKind.h"
#include "pet/SquishParticle.h"
#include "pixel/Pixel.h"

#include <QList>
#include <QPoint>

namespace kerplin {

class RandomSource;

// A pet's answer to one press: cells drawn over the pet at full opacity for `hold` seconds and
// then faded out over `fade` seconds, and one burst of particles.
struct SquishEffect
{
    QList<Pixel> pixels;
    double hold = 0;
    double fade = 0;
    QList<SquishParticle> particles;

    friend bool operator==(const SquishEffect&, const SquishEffect&) = default;

    // The effect of pressing a pet of `kind` at sprite cell `pressed`. Only the chocolate looks
    // at the cell; the butter and the honeycomb draw from `random`, so their effects differ from
    // press to press. Draws per butter flake: its shape, x, sideways speed, upward speed; per
    // honey drop: its sideways speed, then its upward speed.
    static SquishEffect make(PetKind kind, QPoint pressed, RandomSource& random);
    static SquishEffect make(PetKind kind, QPoint pressed);
};

} // namespace kerplin
