#include "SymbolShapes.h"

#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {
void stroke(QPainter& painter, const QPainterPath& path, const QColor& color, double width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}
} // namespace

void SymbolShapes::paintChevronLeft(QPainter& painter, QPointF centre, const QColor& color)
{
    constexpr double halfWidth = 2.75;
    constexpr double halfHeight = 5.5;
    QPainterPath path;
    path.moveTo(centre + QPointF(halfWidth, -halfHeight));
    path.lineTo(centre + QPointF(-halfWidth, 0));
    path.lineTo(centre + QPointF(halfWidth, halfHeight));
    stroke(painter, path, color, 2.0);
}

void SymbolShapes::paintXmark(QPainter& painter, QPointF centre, const QColor& color)
{
    constexpr double half = 3.75;
    QPainterPath path;
    path.moveTo(centre + QPointF(-half, -half));
    path.lineTo(centre + QPointF(half, half));
    path.moveTo(centre + QPointF(half, -half));
    path.lineTo(centre + QPointF(-half, half));
    stroke(painter, path, color, 1.9);
}

} // namespace kerplin
