#pragma once

#include "base/Published.h"
#include "model/Appearance.h"

class QWidget;

namespace kerplin {

// The appearance each window is drawn in, carried by the window (or the root widget it shows):
// every widget resolves its colours against the nearest one above it, a popup or a tooltip
// against the widget that opened it. A widget under none is drawn light. No appearance is
// process-wide: two windows may show two.
class WindowAppearance
{
public:
    // `root` and every widget under it are drawn in `appearance` from now on; each of them hears
    // a palette change (its colours did change) and repaints.
    static void set(QWidget* root, Appearance appearance);
    // `root` takes `appearance` now and at each change, for as long as it lives.
    static void follow(QWidget* root, Published<Appearance>& appearance);
    // The appearance `widget` is drawn in.
    static Appearance of(const QWidget* widget);
};

} // namespace kerplin
