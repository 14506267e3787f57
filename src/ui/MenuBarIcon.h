#pragma once

#include "model/DesktopColorScheme.h"

#include <QColor>
#include <QImage>
#include <QSize>

namespace kerplin {

// Draws the tray face: a rounded body with two eyes cut out of it, in one colour on a
// transparent ground.
class MenuBarIcon
{
public:
    // The tray item is square; the 22 × 18 face sits centred in it.
    static constexpr int side = 22;

    // The face for `stretch` (−1…1) with open or closed eyes, scaled uniformly to fit
    // `logicalSize` and centred, drawn at `devicePixelRatio` device pixels per logical pixel.
    static QImage render(double stretch, bool blink, const QColor& ink, qreal devicePixelRatio,
        QSize logicalSize = QSize(side, side));
    // Tray hosts show the icon's own colours, so the face takes the colour that stands out on the
    // panel: dark on a light panel, light on a dark one. Without a stated preference the panel is
    // taken to be dark, as the top bars of GNOME and most other desktops are by default.
    static QColor inkFor(DesktopColorScheme scheme);
    // Black or white, whichever contrasts more with `background` (by relative luminance).
    static QColor inkOn(const QColor& background);
};

} // namespace kerplin
