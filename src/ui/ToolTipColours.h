#pragma once

#include "core/AppearanceController.h"

#include <QPalette>

namespace kerplin {

// Tooltips in the panel's colours: the panel's ground with its ink. Qt draws every tooltip from
// one palette of its own, the desktop's yellow and black otherwise, on light and dark alike.
class ToolTipColours
{
public:
    // `base` with the tooltip colours of `appearance` in it.
    static QPalette palette(const QPalette& base, Appearance appearance);
    // Gives every tooltip the colours of `controller`'s appearance, now and at each change.
    static void follow(AppearanceController& controller);
};

} // namespace kerplin
