#pragma once

#include "pixel/Pixel.h"

#include <QList>

namespace kerplin {

class PixelSprite;

// Shape changes of a pet on the grid itself, applied to the cells of a sprite with its face:
// pinching at the waist and melting into a puddle.
class PetDeformation
{
public:
    // Narrows the waist (rows 8 to 11) and, from level 2, shades its sides and bulges the top
    // (row 5) and the base (row 12). Levels above 2 behave as 2; below 1 nothing changes. The
    // shade colours are read from `sprite` itself, never from the face-painted cells.
    static QList<Pixel> pinched(const PixelSprite& sprite, QList<Pixel> faced, int level);
    // Sags the upper body, spreads the base, lets runs drip down the sides and pools a puddle
    // under the pet. Below level 1 nothing changes.
    static QList<Pixel> melted(const QList<Pixel>& cells, int level);
    // How many rows a cell on `row` sinks at melt `level`; worn decorations sink with the pet.
    static int sag(int row, int level);
};

} // namespace kerplin
