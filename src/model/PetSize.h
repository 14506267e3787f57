#pragma once

#include "model/RawValue.h"

#include <QString>

#include <array>

namespace kerplin {

// How large pets are drawn on the desktop. The index (0 for small to 3 for huge) is what the
// size slider moves over and what the pet geometry grows with.
enum class PetSize { small, medium, large, huge };

template <>
struct EnumCases<PetSize>
{
    // Smallest first.
    static constexpr std::array all {PetSize::small, PetSize::medium, PetSize::large, PetSize::huge};
};

QString rawValue(PetSize size);

// 0 for small to 3 for huge.
constexpr int sizeIndex(PetSize size)
{
    return static_cast<int>(size);
}

// Points per sprite cell: 3, 4, 5, 6.
constexpr int pixelScale(PetSize size)
{
    return sizeIndex(size) + 3;
}

// Side of the square pet panel in points: 96, 128, 160, 192.
constexpr int panelSide(PetSize size)
{
    return 32 * pixelScale(size);
}

} // namespace kerplin
