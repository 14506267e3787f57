#include "GlimmerbyNameLayout.h"

#include <algorithm>

namespace kerplin {

std::array<QRectF, 2> GlimmerbyNameLayout::place(
    double pageWidth, std::array<double, 2> centres, std::array<double, 2> textWidths, double height)
{
    // Each name keeps to its half of the page at most.
    const double widest = std::max(0.0, pageWidth / 2 - gap / 2);
    const double mine = std::clamp(textWidths[0], 0.0, widest);
    const double mates = std::clamp(textWidths[1], 0.0, widest);
    double myLeft = centres[0] - mine / 2;
    double mateLeft = centres[1] - mates / 2;
    const double myRight = myLeft + mine;
    if (myRight + gap > mateLeft) {
        // Split where they meet, moved only as far as keeps both on the page.
        const double split
            = std::clamp((myRight + mateLeft) / 2, mine + gap / 2, pageWidth - mates - gap / 2);
        myLeft = split - gap / 2 - mine;
        mateLeft = split + gap / 2;
    }
    myLeft = std::clamp(myLeft, 0.0, pageWidth - mine);
    mateLeft = std::clamp(mateLeft, 0.0, pageWidth - mates);
    return {QRectF(myLeft, 0, mine, height), QRectF(mateLeft, 0, mates, height)};
}

} // namespace kerplin
