#pragma once

#include "ui/DynamicColor.h"

#include <QColor>

#include <array>

namespace kerplin {

// The named interface colours, each with a light and a dark value (see DynamicColor). Made
// once, on first use.
class Palette
{
public:
    static const DynamicColor& background();
    static const DynamicColor& ink();
    static const DynamicColor& title();
    static const DynamicColor& subtext();
    static const DynamicColor& caption();
    static const DynamicColor& line();
    static const DynamicColor& divider();
    static const DynamicColor& stage();
    static const DynamicColor& filled();
    static const DynamicColor& working();
    static const DynamicColor& badgeBackground();
    static const DynamicColor& inUseBackground();
    static const DynamicColor& inUseText();
    static const DynamicColor& surface();
    static const DynamicColor& emptyCard();
    static const DynamicColor& dashed();
    static const DynamicColor& glassEdge();
    static const DynamicColor& shadow();
    // The levels of the activity charts, from none (0) to the most (3).
    static const std::array<DynamicColor, 4>& lawn();
    // The disc behind the appearance menu icons.
    static const DynamicColor& menuIconBackground();
    // One warm glass tint for both appearances.
    static QColor glassWarm();
};

} // namespace kerplin
