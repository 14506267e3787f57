/*
 * Builds two frames of `frameWidth` that meet at the page's middle: on a 324-wide page, 94.5–162
 * and 162–229.5.
 */
#include "GlimmerbyNameLayout.h"

namespace kerplin {

std::array<QRectF, 2> GlimmerbyNameLayout::place(double pageWidth, double height)
{
    const double left = pageWidth / 2 - frameWidth;
    return {QRectF(left, 0, frameWidth, height), QRectF(left + frameWidth, 0, frameWidth, height)};
}

} // namespace kerplin
