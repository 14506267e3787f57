#pragma once

#include <QRectF>

#include <array>

namespace kerplin {

// Where the two names go under the pets on the today's-mate page: side by side, each in a frame
// as wide as the distance between the two pets' centres, the pair centred on the page, so each
// name is centred under its pet. A name wider than its frame is cut there.
class GlimmerbyNameLayout
{
public:
    // The distance between the pets' centres on a stage of pixel scale 5.
    static constexpr double frameWidth = 67.5;

    // The frames (top 0, height `height`) of the own name and the mate's on a page `pageWidth`
    // wide.
    static std::array<QRectF, 2> place(double pageWidth, double height);
};

} // namespace kerplin
