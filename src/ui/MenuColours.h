#pragma once

#include "model/Appearance.h"

#include <QPalette>

class QMenu;

namespace kerplin {

// The popover's colours for a menu opened from it: a menu is a window of its own, so it does not
// inherit them. Ground and ink from the palette, the accent under the current item, caption for
// what is disabled.
class MenuColours
{
public:
    // `base` with the popover's colours of `appearance` in it.
    static QPalette palette(const QPalette& base, Appearance appearance);
    // Gives `menu` the current appearance's colours now and each time it is about to show.
    static void follow(QMenu& menu);
};

} // namespace kerplin
