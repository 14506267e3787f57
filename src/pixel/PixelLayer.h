#pragma once

#include "pixel/Pixel.h"

#include <QImage>
#include <QList>
#include <QWidget>

class QPainter;

namespace kerplin {

// Draws cells as hard-edged squares of `scale` points on a frame 16 cells square, in list
// order, so a later cell on the same place covers an earlier one. The picture is kept and made
// again only when the cells, the scale or the screen's pixel ratio change.
class PixelLayer : public QWidget
{
    Q_OBJECT
public:
    explicit PixelLayer(QList<Pixel> pixels = {}, double scale = 1.0, QWidget* parent = nullptr);

    const QList<Pixel>& pixels() const { return m_pixels; }
    void setPixels(QList<Pixel> pixels);
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Draws the cells this faint (0 to 1). Drawn by the layer itself rather than by a graphics
    // effect, so it stays right inside a page that fades as a whole.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    // The side of the frame in points.
    static int frameSide(double scale);
    // Fills each cell's square without antialiasing, at the painter's current transform.
    static void paint(QPainter& painter, const QList<Pixel>& pixels, double scale);
    // The frame as a transparent image with the given device pixel ratio.
    static QImage render(const QList<Pixel>& pixels, double scale, qreal devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Pixel> m_pixels;
    double m_scale;
    double m_opacity = 1.0;
    QImage m_image; // null until painted, and after every change of the cells or the scale
};

} // namespace kerplin
