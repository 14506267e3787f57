#pragma once

#include "MenuHighlight.h"
#include "ui/FocusRing.h"
#include "ui/FocusRingShape.h"

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kerplin::test {

// A shape in a window: a rectangle with rounded corners.
struct RingShape
{
    QRect rect;
    double radius = 0;
    // How far the ring's line keeps off it: nothing for a neighbour, whose own box keeps its
    // drawing off its edges (the pixels around the line are checked apart); a list's edge, which
    // draws to its box, a border's width.
    int clearance = 0;

    bool operator==(const RingShape&) const = default;

    // The shape `widget` draws, in `window`'s coordinates: its rectangle less its ring inset,
    // with its ring radius (or none).
    static RingShape of(const QWidget* widget, const QWidget* window)
    {
        const int inset = int(FocusRingShape::inset(widget));
        return {QRect(widget->mapTo(window, QPoint()), widget->size()).adjusted(inset, inset, -inset, -inset),
            FocusRingShape::radius(widget).value_or(0)};
    }
    // Whether the pixel at `x`, `y` lies in the shape grown by `margin`.
    bool holds(int x, int y, double margin = 0) const
    {
        QPainterPath path;
        const double r = radius > 0 ? radius + margin : 0;
        path.addRoundedRect(QRectF(rect).adjusted(-margin, -margin, margin, margin), r, r);
        return path.contains(QPointF(x + 0.5, y + 0.5));
    }
};

// The focused control's window with its ring and without, the ring alone and the control alone
// on a clear ground, all in the window's coordinates.
struct RingPictures
{
    QImage with;
    QImage without;
    QImage ring;
    QImage control;

    static RingPictures of(QWidget& window, FocusRing& ring, QWidget& target)
    {
        RingPictures p;
        p.with = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ring.hide();
        p.without = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ring.show();
        const auto alone = [&](QWidget& widget, QWidget::RenderFlags flags) {
            QImage image(p.with.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            widget.render(&image, widget.mapTo(&window, QPoint()), QRegion(), flags);
            return image.convertToFormat(QImage::Format_ARGB32);
        };
        p.ring = alone(ring, QWidget::RenderFlags());
        p.control = alone(target, QWidget::DrawChildren);
        return p;
    }
};

// What keeps the ring of `pictures` from being whole and clear of everything else, or nothing:
// - its line, in `ink`, is one closed piece round the control at `control` (nothing breaks it,
//   no stray bits);
// - nothing but the ring itself and the `ground` shows within 2 pixels of the line: not the
//   control's drawing, a neighbour, an overlay, nor a picture it crosses;
// - nothing of the ring lies on the control's drawing, but where it goes round one of `overlays`
//   laid over the control, nor on any of `others` (the controls, texts and list edges near it)
//   or `overlays`, and its line keeps their clearance off them.
inline QString ringFaults(const RingPictures& pictures, const QRect& control, const QList<RingShape>& others,
    const QList<RingShape>& overlays, const QColor& ink, const QColor& ground)
{
    const QImage& with = pictures.with;
    const QImage& without = pictures.without;
    const QImage& ring = pictures.ring;
    const auto differ = [](QRgb p, QRgb q) {
        return std::max(
            {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    };
    const int w = with.width();
    const int h = with.height();
    const QRgb inkRgb = ink.rgb();
    const QRgb groundRgb = ground.rgb();
    // The ring's own pixels, and among them its line where it shows on top.
    const auto own = [&](int x, int y) { return qAlpha(ring.pixel(x, y)) > 0; };
    const auto solid = [&](int x, int y) { return qAlpha(ring.pixel(x, y)) >= 64; };
    std::vector<char> line(size_t(w) * h, 0);
    QRect box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (qAlpha(ring.pixel(x, y)) >= 200 && differ(ring.pixel(x, y), inkRgb) <= 48
                && differ(with.pixel(x, y), inkRgb) <= 48) {
                line[size_t(y) * w + x] = 1;
                box |= QRect(x, y, 1, 1);
            }
    if (box.isEmpty())
        return QStringLiteral("no ring drawn");
    const auto onLine
        = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && line[size_t(y) * w + x]; };

    QStringList faults;
    // One piece: every pixel of the line reached from one of them.
    {
        std::vector<char> seen(line.size(), 0);
        int pieces = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                if (!onLine(x, y) || seen[size_t(y) * w + x])
                    continue;
                ++pieces;
                std::vector<QPoint> stack {QPoint(x, y)};
                seen[size_t(y) * w + x] = 1;
                while (!stack.empty()) {
                    const QPoint p = stack.back();
                    stack.pop_back();
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = p.x() + dx, ny = p.y() + dy;
                            if (onLine(nx, ny) && !seen[size_t(ny) * w + nx]) {
                                seen[size_t(ny) * w + nx] = 1;
                                stack.push_back(QPoint(nx, ny));
                            }
                        }
                }
            }
        if (pieces > 1)
            faults << QStringLiteral("the ring's line is in %1 pieces").arg(pieces);
    }
    // Closed: from outside the ring, nothing reaches the control's middle without crossing it.
    {
        const QRect area = (box | control).adjusted(-1, -1, 1, 1).intersected(with.rect());
        std::vector<char> seen(line.size(), 0);
        std::vector<QPoint> stack;
        const auto push = [&](int x, int y) {
            if (area.contains(x, y) && !onLine(x, y) && !seen[size_t(y) * w + x]) {
                seen[size_t(y) * w + x] = 1;
                stack.push_back(QPoint(x, y));
            }
        };
        for (int x = area.left(); x <= area.right(); ++x)
            push(x, area.top()), push(x, area.bottom());
        for (int y = area.top(); y <= area.bottom(); ++y)
            push(area.left(), y), push(area.right(), y);
        while (!stack.empty()) {
            const QPoint p = stack.back();
            stack.pop_back();
            push(p.x() + 1, p.y()), push(p.x() - 1, p.y()), push(p.x(), p.y() + 1), push(p.x(), p.y() - 1);
        }
        const QPoint middle = control.center();
        if (seen[size_t(middle.y()) * w + middle.x()])
            faults << QStringLiteral("the ring is open");
    }
    // Clear: within 2 pixels of the line, only the ring and the ground.
    for (int y = box.top(); y <= box.bottom() && faults.size() < 4; ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!onLine(x, y))
                continue;
            bool reported = false;
            for (int dy = -2; dy <= 2 && !reported; ++dy)
                for (int dx = -2; dx <= 2 && !reported; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (dx * dx + dy * dy > 4 || nx < 0 || ny < 0 || nx >= w || ny >= h || own(nx, ny))
                        continue;
                    if (differ(with.pixel(nx, ny), groundRgb) > 12) {
                        faults << QStringLiteral("%1 shows at %2,%3, %4 from the ring at %5,%6")
                                      .arg(QColor(with.pixel(nx, ny)).name())
                                      .arg(nx)
                                      .arg(ny)
                                      .arg(std::sqrt(dx * dx + dy * dy), 0, 'f', 1)
                                      .arg(x)
                                      .arg(y);
                        reported = true;
                    }
                }
            if (reported)
                y = box.bottom(), x = box.right();
        }
    // Off the control's drawing and off the others.
    const QList<RingShape> kept = others + overlays;
    const auto nearOverlay = [&](int x, int y) {
        return std::any_of(overlays.cbegin(), overlays.cend(), [&](const RingShape& o) {
            return o.holds(x, y, FocusRingShape::reach + FocusRingShape::clearance);
        });
    };
    for (int y = 0; y < h && faults.size() < 6; ++y)
        for (int x = 0; x < w; ++x) {
            if (!solid(x, y))
                continue;
            // Two shapes that only meet share their antialiased edge: a faint pixel of either
            // is no overlap.
            if (qAlpha(ring.pixel(x, y)) >= 192 && qAlpha(pictures.control.pixel(x, y)) >= 192
                && !nearOverlay(x, y)) {
                faults << QStringLiteral("the ring lies on the control's drawing at %1,%2 (%3)")
                              .arg(x)
                              .arg(y)
                              .arg(QColor(without.pixel(x, y)).name());
                y = h;
                break;
            }
            bool reported = false;
            for (const RingShape& other : kept) {
                if (qAlpha(ring.pixel(x, y)) < 192 && !onLine(x, y))
                    break;
                if (other.holds(x, y, onLine(x, y) ? other.clearance : 0)) {
                    faults << QStringLiteral("the ring %1 %2,%3 %4x%5 at %6,%7")
                                  .arg(other.holds(x, y)
                                          ? QStringLiteral("lies on")
                                          : QStringLiteral("comes within %1 pixels of").arg(other.clearance))
                                  .arg(other.rect.x())
                                  .arg(other.rect.y())
                                  .arg(other.rect.width())
                                  .arg(other.rect.height())
                                  .arg(x)
                                  .arg(y);
                    reported = true;
                    break;
                }
            }
            if (reported) {
                y = h;
                break;
            }
        }
    return faults.join(QStringLiteral("; "));
}

// How the ring's line stands out from what lies beside it: for each of its four sides, along its
// middle, the typical contrast ratio of the ink against the pixels just off the line on either
// hand; the lowest of the four.
inline double ringContrast(const RingPictures& pictures, const QColor& ink)
{
    const QImage& with = pictures.with;
    const QImage& ring = pictures.ring;
    const auto near = [](QRgb p, QRgb q, int tolerance) {
        return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance
            && std::abs(qBlue(p) - qBlue(q)) <= tolerance;
    };
    const auto onLine = [&](int x, int y) {
        return with.rect().contains(x, y) && qAlpha(ring.pixel(x, y)) >= 200
            && near(ring.pixel(x, y), ink.rgb(), 48) && near(with.pixel(x, y), ink.rgb(), 48);
    };
    QRect box;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (onLine(x, y))
                box |= QRect(x, y, 1, 1);
    if (box.isEmpty())
        return 0;
    // A side: its line runs along `edge` (a row or a column of the box) over the middle of its
    // length; `across` steps off it.
    const auto side = [&](QPoint start, QPoint along, int length, QPoint across) {
        std::vector<double> ratios;
        for (int i = length / 5; i < length - length / 5; ++i)
            for (int depth = 0; depth < 3; ++depth) {
                const QPoint p = start + along * i + across * depth;
                if (!onLine(p.x(), p.y()))
                    continue;
                for (const QPoint beside : {p + across, p - across})
                    if (with.rect().contains(beside) && !onLine(beside.x(), beside.y()))
                        ratios.push_back(contrastRatio(ink, with.pixelColor(beside)));
            }
        if (ratios.empty())
            return 0.0;
        std::sort(ratios.begin(), ratios.end());
        return ratios[ratios.size() / 2];
    };
    return std::min({side(box.topLeft(), {1, 0}, box.width(), {0, 1}),
        side(box.bottomLeft(), {1, 0}, box.width(), {0, -1}),
        side(box.topLeft(), {0, 1}, box.height(), {1, 0}),
        side(box.topRight(), {0, 1}, box.height(), {-1, 0})});
}

} // namespace kerplin::test
