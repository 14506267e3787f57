#pragma once

#include <QHashFunctions>
#include <QString>

namespace kerplin {

// One coloured cell of the 16 x 16 sprite grid: column x from the left, row y from the top, and
// its colour text. Coordinates are cells, not points; deformations and piles may place cells
// outside the grid.
struct Pixel
{
    int x = 0;
    int y = 0;
    QString hex;

    bool operator==(const Pixel&) const = default;
};

inline size_t qHash(const Pixel& pixel, size_t seed = 0)
{
    return qHashMulti(seed, pixel.x, pixel.y, pixel.hex);
}

} // namespace kerplin
