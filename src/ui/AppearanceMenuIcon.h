#pragma once

#include "model/Appearance.h"
#include "model/AppearanceMode.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRectF>

class QWidget;

namespace kerplin {

// The small pixel-art picture beside each appearance choice in the settings menu: a sun and
// moon face for "system", a sun for "light", a moon for "dark", on a disc of the palette's menu
// icon background. The picture is 24 x 24 logical pixels.
class AppearanceMenuIcon
{
public:
    static constexpr int side = 24;

    // An icon that draws itself anew whenever it is drawn, so its disc follows the appearance of
    // `owner`'s window (the menu that shows it).
    static QIcon icon(AppearanceMode mode, const QWidget* owner);
    // One rendering at `devicePixelRatio` (2 gives 48 x 48 pixels).
    static QImage image(AppearanceMode mode, Appearance appearance, qreal devicePixelRatio = 1);
    // Draws the picture scaled into `target`.
    static void paint(QPainter& painter, AppearanceMode mode, const QRectF& target, Appearance appearance);
};

} // namespace kerplin
