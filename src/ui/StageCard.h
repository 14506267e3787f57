#pragma once

#include <QRectF>

class QPainter;
class QWidget;

namespace kerplin {

// The pages' rounded stage: a card in the stage colour that pets, days and texts stand on.
// Painted by the widget that holds it, under whatever it draws on top; the painter's pen, brush
// and hints are left as they were; the colour is that of `widget`'s window.
struct StageCard
{
    static void paint(QPainter& painter, const QRectF& rect, qreal radius, const QWidget* widget);
};

} // namespace kerplin
