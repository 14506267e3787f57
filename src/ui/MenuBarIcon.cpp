/*
 * Draws the tray face and picks its colour: render lays MenuBarIconGeometry's body and eyes for
 * one stretch into a transparent image, with the body filled in the ink and the eyes erased from
 * it. inkFor picks the ink from the desktop's stated scheme, and inkOn picks it from a known
 * background colour.
 */
#include "MenuBarIcon.h"

#include "base/ScreenCoordinates.h"
#include "ui/MenuBarIconGeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kerplin {

QImage MenuBarIcon::render(
    double stretch, bool blink, const QColor& ink, qreal devicePixelRatio, QSize logicalSize)
{
    // Sized in device pixels. For example, 22 × 22 logical pixels at ratio 2 give a 44 × 44 image,
    // and the ratio set next lets the painter work in logical units.
    QImage image(qRound(logicalSize.width() * devicePixelRatio),
        qRound(logicalSize.height() * devicePixelRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);

    using G = MenuBarIconGeometry;
    // The smaller ratio keeps the face's shape. In a 22 × 22 box, min(22/22, 22/18) is 1, so the
    // face is drawn at its own size and moved down (22 − 18) / 2 = 2 to centre it.
    const double scale = std::min(logicalSize.width() / G::width, logicalSize.height() / G::height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(
        (logicalSize.width() - G::width * scale) / 2, (logicalSize.height() - G::height * scale) / 2);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);

    // The face is designed with y up; the painter's y runs down.
    const ScreenCoordinates flip(G::height);
    const G g = G::forStretch(stretch);
    painter.setBrush(ink);
    painter.drawRoundedRect(flip.toQt(g.body()), g.cornerRadius, g.cornerRadius);

    // The eyes are holes: what they cover is erased, so the panel shows through.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // Under DestinationOut only the brush's alpha counts, so opaque black clears the pixels fully.
    painter.setBrush(Qt::black);
    for (double eyeX : {g.leftEyeX, g.rightEyeX}) {
        if (blink)
            painter.drawRoundedRect(flip.toQt(g.closedEye(eyeX)), G::closedEyeRadius, G::closedEyeRadius);
        else
            painter.drawEllipse(flip.toQt(g.openEye(eyeX)));
    }
    return image;
}

QColor MenuBarIcon::inkFor(DesktopColorScheme scheme)
{
    // Every value but PreferLight, a missing preference included, gets white.
    return scheme == DesktopColorScheme::PreferLight ? QColor(Qt::black) : QColor(Qt::white);
}

QColor MenuBarIcon::inkOn(const QColor& background)
{
    // Turns an sRGB channel into linear light; 0.5 becomes about 0.214.
    const auto linear
        = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = background.toRgb();
    const double luminance
        = 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
    // Contrast ratios (L1 + 0.05) / (L2 + 0.05) against black (L 0) and white (L 1).
    const double onBlack = (luminance + 0.05) / 0.05;
    const double onWhite = 1.05 / (luminance + 0.05);
    // For mid-grey 0.5, luminance is 0.214, so onBlack is 5.28 and onWhite is 3.98: black wins.
    // When the two ratios are equal, white is chosen.
    return onBlack > onWhite ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace kerplin
