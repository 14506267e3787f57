/*
 * Shows a list of cells as a fixed-size widget that keeps its last rendered image. The setters
 * null that image and call update() only when a value really changes. paintEvent renders again
 * when the image is null or the screen's pixel ratio differs, then draws it at the layer's
 * opacity. The static paint and render work without a widget.
 */
#include "PixelLayer.h"

#include "model/HexColor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kerplin {

PixelLayer::PixelLayer(QList<Pixel> pixels, double scale, QWidget* parent)
    : QWidget(parent)
    , m_pixels(std::move(pixels))
    , m_scale(scale)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(frameSide(m_scale), frameSide(m_scale));
}

void PixelLayer::setPixels(QList<Pixel> pixels)
{
    if (pixels == m_pixels)
        return;
    m_pixels = std::move(pixels);
    m_image = QImage();
    update();
}

void PixelLayer::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_image = QImage();
    setFixedSize(frameSide(m_scale), frameSide(m_scale));
    update();
}

int PixelLayer::frameSide(double scale)
{
    // Rounds up so a fractional scale still fits every cell: scale 2.3 gives 36.8, so 37 points.
    return static_cast<int>(std::ceil(16 * scale));
}

void PixelLayer::paint(QPainter& painter, const QList<Pixel>& pixels, double scale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    for (const Pixel& p : pixels)
        painter.fillRect(QRectF(p.x * scale, p.y * scale, scale, scale), colorFromHex(p.hex));
    painter.restore();
}

QImage PixelLayer::render(const QList<Pixel>& pixels, double scale, qreal devicePixelRatio)
{
    // The image side is in device pixels: scale 2 at ratio 1.5 is 32 points, so 48 pixels.
    const int side = static_cast<int>(std::ceil(frameSide(scale) * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds undefined data, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, pixels, scale);
    return image;
}

void PixelLayer::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // Renders again after a change, or when the widget moves to a screen with another ratio.
    if (m_image.isNull() || m_image.devicePixelRatio() != ratio)
        m_image = render(m_pixels, m_scale, ratio);
    QPainter painter(this);
    // Opacity is applied while drawing the kept image, so fading never renders it again.
    painter.setOpacity(m_opacity);
    painter.drawImage(QPointF(0, 0), m_image);
}

void PixelLayer::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    // Compared after clamping, so setting 1.5 at full opacity changes nothing.
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

} // namespace kerplin
