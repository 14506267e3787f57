/*
 * Draws each symbol as a QPainterPath in points around a centre, or inside a box for share. Line
 * symbols go through one helper that strokes them with round caps and joins; the gear and the
 * speaker are filled outlines sized from their side or height. Every painting function saves and
 * restores the painter.
 */
#include "SymbolShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>

#include <cmath>

namespace kerplin {

namespace {
// Strokes with no fill, so open paths such as the chevrons and the tick are not filled in.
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
    // The tip is on the left at the centre's height; the arm ends are 5.5 to its right and 11
    // apart vertically.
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

void SymbolShapes::paintGear(QPainter& painter, QPointF centre, double side, const QColor& color)
{
    const double outer = side / 2;
    // Proportions of the half side: side 20 gives outer 10, a body circle of 7.4, a hole of 3 and
    // teeth 4.2 wide.
    const double body = outer * 0.74;
    const double hole = outer * 0.3;
    const double toothWidth = outer * 0.42;
    QPainterPath gear;
    gear.addEllipse(centre, body, body);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        // A tooth pointing up from the origin, reaching one point inside the body's edge, so the
        // union merges it with the body without a seam.
        tooth.addRoundedRect(QRectF(-toothWidth / 2, -outer, toothWidth, outer - body + 1), 0.6, 0.6);
        // Rotated about the origin by 45 degrees per tooth, then moved to the centre, giving eight
        // evenly spaced teeth.
        gear = gear.united(QTransform().translate(centre.x(), centre.y()).rotate(i * 45.0).map(tooth));
    }
    QPainterPath cut;
    cut.addEllipse(centre, hole, hole);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The hole is subtracted from the outline, so it shows through rather than being painted.
    painter.fillPath(gear.subtracted(cut), color);
    painter.restore();
}

double SymbolShapes::speakerWidth(double height, int waves)
{
    // The cone takes 0.62 of the height, and each wave adds 0.22, the step between the arcs'
    // radii. Height 10 with 2 waves gives 6.2 + 4.4 = 10.6.
    return height * 0.62 + waves * height * 0.22;
}

void SymbolShapes::paintSpeaker(
    QPainter& painter, QPointF centre, double height, int waves, const QColor& color)
{
    const double width = speakerWidth(height, waves);
    const double left = centre.x() - width / 2;
    const double top = centre.y() - height / 2;
    // A small box and the cone widening to the right.
    QPainterPath speaker;
    speaker.moveTo(left, top + height * 0.32);
    speaker.lineTo(left + height * 0.26, top + height * 0.32);
    speaker.lineTo(left + height * 0.62, top);
    speaker.lineTo(left + height * 0.62, top + height);
    speaker.lineTo(left + height * 0.26, top + height * 0.68);
    speaker.lineTo(left, top + height * 0.68);
    speaker.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(speaker, color);
    painter.setPen(QPen(color, std::max(1.0, height * 0.11), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // The arcs are centred on the cone's open edge, so the last one ends exactly at the width
    // speakerWidth gives.
    const QPointF mouth(left + height * 0.62, centre.y());
    for (int i = 1; i <= waves; ++i) {
        const double radius = height * 0.22 * i;
        // Angles are in sixteenths of a degree, so each arc spans −50 to 50 degrees about three
        // o'clock, facing right.
        painter.drawArc(
            QRectF(mouth.x() - radius, mouth.y() - radius, 2 * radius, 2 * radius), -50 * 16, 100 * 16);
    }
    painter.restore();
}

void SymbolShapes::paintChevronRight(QPainter& painter, QPointF centre, const QColor& color)
{
    constexpr double halfWidth = 2.75;
    constexpr double halfHeight = 5.5;
    QPainterPath path;
    path.moveTo(centre + QPointF(-halfWidth, -halfHeight));
    path.lineTo(centre + QPointF(halfWidth, 0));
    path.lineTo(centre + QPointF(-halfWidth, halfHeight));
    stroke(painter, path, color, 2.0);
}

void SymbolShapes::paintPencil(QPainter& painter, QPointF centre, const QColor& color)
{
    // The body along the diagonal from the tip (bottom left) to the cap (top right).
    constexpr double half = 4.6;
    constexpr double width = 1.7; // half the body's thickness, across the diagonal
    const QPointF tip = centre + QPointF(-half, half);
    const QPointF cap = centre + QPointF(half, -half);
    // Both are unit vectors scaled by 0.7071. `across` is perpendicular to the body and `along`
    // runs from the tip to the cap; the point widens to the full body width 3 points from the tip.
    const QPointF across(width * 0.7071, width * 0.7071);
    const QPointF along(0.7071, -0.7071);
    const QPointF shoulder = tip + along * 3.0;
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(shoulder - across);
    path.lineTo(cap - across);
    path.lineTo(cap + across);
    path.lineTo(shoulder + across);
    path.closeSubpath();
    // The line between the cap and the body.
    path.moveTo(cap - along * 2.4 - across);
    path.lineTo(cap - along * 2.4 + across);
    stroke(painter, path, color, 1.4);
}

void SymbolShapes::paintCheckmark(QPainter& painter, QPointF centre, const QColor& color)
{
    QPainterPath path;
    path.moveTo(centre + QPointF(-4.0, 0.2));
    path.lineTo(centre + QPointF(-1.2, 3.2));
    path.lineTo(centre + QPointF(4.2, -3.4));
    stroke(painter, path, color, 2.0);
}

void SymbolShapes::paintShare(QPainter& painter, const QRectF& box, const QColor& color)
{
    constexpr double width = 1.6;
    const double x0 = box.left() + 1.5, x1 = box.right() - 1.5, cx = box.center().x();
    const double top = box.top() + 5, bottom = box.bottom();
    QPainterPath tray;
    // The tray's top edge stops 2.5 either side of the centre, leaving a gap for the shaft to rise
    // through.
    tray.moveTo(cx - 2.5, top);
    tray.lineTo(x0, top);
    tray.lineTo(x0, bottom);
    tray.lineTo(x1, bottom);
    tray.lineTo(x1, top);
    tray.lineTo(cx + 2.5, top);
    stroke(painter, tray, color, width);
    QPainterPath shaft;
    shaft.moveTo(cx, box.top() - 1);
    shaft.lineTo(cx, box.top() + 8);
    stroke(painter, shaft, color, width);
    QPainterPath head;
    head.moveTo(cx - 3, box.top() + 2);
    head.lineTo(cx, box.top() - 1);
    head.lineTo(cx + 3, box.top() + 2);
    stroke(painter, head, color, width);
}

void SymbolShapes::paintArrowClockwise(QPainter& painter, QPointF centre, const QColor& color)
{
    constexpr double radius = 4.6;
    constexpr double headAngle = 65; // degrees counter-clockwise from three o'clock
    constexpr double sweep = 290;
    const QRectF circle(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    // From the head near the top, the long way round to the tail on the right; the gap between
    // them is at the upper right, and the head points into it, clockwise.
    QPainterPath arc;
    // Qt's arc angles run counter-clockwise, so the 290-degree sweep from 65 ends at 355 degrees.
    // This leaves a 70-degree gap at the upper right.
    arc.arcMoveTo(circle, headAngle);
    arc.arcTo(circle, headAngle, sweep);
    stroke(painter, arc, color, 1.6);
    const double theta = qDegreesToRadians(headAngle);
    const QPointF tip = centre + QPointF(radius * std::cos(theta), -radius * std::sin(theta));
    // Clockwise on the screen, where y grows downwards.
    const QPointF direction(std::sin(theta), std::cos(theta));
    const auto wing = [&](double degrees) {
        const double a = qDegreesToRadians(degrees);
        const QPointF back(-direction.x(), -direction.y());
        // Each wing runs 3.4 points back from the tip, turned 45 degrees to either side, so the
        // head has a right angle at the tip.
        return tip
            + 3.4
            * QPointF(back.x() * std::cos(a) - back.y() * std::sin(a),
                back.x() * std::sin(a) + back.y() * std::cos(a));
    };
    QPainterPath head;
    head.moveTo(wing(45));
    head.lineTo(tip);
    head.lineTo(wing(-45));
    stroke(painter, head, color, 1.6);
}

} // namespace kerplin
