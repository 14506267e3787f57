#pragma once

#include "model/Appearance.h"

#include <QColor>

namespace kerplin {

// How the popover's glass looks in an appearance. The desktop offers no blur of what lies
// behind a window, so the glass stands on an opaque base in the appearance's background
// colour; the tint, the white sheen from the top and the thin white edge go over it.
struct GlassStyle
{
    QColor base;
    QColor tint;
    double tintOpacity = 0;
    // Opacity of white at the top of the sheen, fading out a little before the middle.
    double sheen = 0;
    // Opacity of the white edge line.
    double edge = 0;

    static GlassStyle current(Appearance appearance);

    friend bool operator==(const GlassStyle&, const GlassStyle&) = default;
};

} // namespace kerplin
