#include "MenuBarIconGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerplin {

MenuBarIconGeometry MenuBarIconGeometry::forStretch(double stretch)
{
    MenuBarIconGeometry g;
    g.bodyHeight = 12 + 2.6 * stretch;
    // The body keeps its area of 216 square points until it would grow wider than 21.
    g.bodyWidth = std::min(216 / g.bodyHeight, 21.0);
    g.bodyX = (width - g.bodyWidth) / 2;
    g.cornerRadius = 0.46 * std::min(g.bodyWidth, g.bodyHeight);
    const double midX = g.bodyX + g.bodyWidth / 2;
    g.leftEyeX = midX - 0.155 * g.bodyWidth;
    g.rightEyeX = midX + 0.155 * g.bodyWidth;
    g.eyeY = g.bodyY + 0.4 * g.bodyHeight;
    return g;
}

double MenuBarIconGeometry::breathStretch(int frameIndex)
{
    return std::sin(2 * std::numbers::pi * frameIndex / frameCount);
}

} // namespace kerplin
