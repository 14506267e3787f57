#pragma once

#include "model/Appearance.h"

#include <QPalette>

class QWidget;

namespace kerplin {

// Tooltips in the panel's colours: the panel's ground with its ink. Qt draws every tooltip from
// one palette of its own, the desktop's yellow and black otherwise, on light and dark alike.
class ToolTipColours
{
public:
    // `base` with the tooltip colours of `appearance` in it.
    static QPalette palette(const QPalette& base, Appearance appearance);
    // Qt's one tooltip palette in the colours of `control`'s window, for the tip it shows next.
    static void takeFrom(const QWidget* control);
};

} // namespace kerplin
