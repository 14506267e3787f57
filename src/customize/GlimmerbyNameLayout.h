#pragma once

#include <QRectF>

#include <array>

namespace kerplin {

// Where the two names go under the pets on the today's-mate page: each as wide as its text and
// centred under its pet; two that would touch move apart by the same amount (as far as the page
// allows), and only a name wider than its half of the page is cut.
class GlimmerbyNameLayout
{
public:
    // Horizontal room kept between the two names.
    static constexpr double gap = 8;

    // The frames (left, width; top 0, height `height`) of the own name and the mate's, for
    // texts `textWidths` wide under pets centred at `centres`, on a page `pageWidth` wide.
    static std::array<QRectF, 2> place(
        double pageWidth, std::array<double, 2> centres, std::array<double, 2> textWidths, double height);
};

} // namespace kerplin
