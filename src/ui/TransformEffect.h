#pragma once

#include <QGraphicsEffect>
#include <QTransform>

namespace kerplin {

// A graphics effect that draws its widget scaled, moved or faded. It draws a picture of the
// widget rather than the widget itself: painted into its window, a widget takes none of the
// effect painter's transform or opacity (only a grab does), so a press or a fade drawn through
// them never shows on screen.
class TransformEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    // Draws the widget through `transform` (in its own coordinates) at `opacity`; as it is when
    // there is nothing to change. Pixel art is scaled by nearest neighbour (`smooth` false), so
    // it stays crisp.
    void drawTransformed(QPainter* painter, const QTransform& transform, double opacity, bool smooth = true);
};

} // namespace kerplin
