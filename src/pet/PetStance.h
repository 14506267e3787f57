#pragma once

#include "model/PetSize.h"

#include <QRect>
#include <QSize>

namespace kerplin {

class SquishyPet;

// Where a pet stands in its panel, for the own pet and friends' pets alike: the pet's 16-cell
// square centred, 3 cells above the panel's bottom edge, so its shadow and its squash have room
// below and beside it.
class PetStance
{
public:
    static constexpr int bottomPaddingCells = 3;

    // The pet's square in a view of `viewSize` at the scale of `size`.
    static QRect petRect(QSize viewSize, PetSize size);
    // Moves `pet` so its square lies on `petRect`. The pet widget reaches beyond its square on
    // every side, for its particles; the panel clips what falls outside it.
    static void place(SquishyPet& pet, const QRect& petRect);
};

} // namespace kerplin
