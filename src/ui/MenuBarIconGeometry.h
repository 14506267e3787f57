#pragma once

#include <QRectF>

namespace kerplin {

// The shapes of the tray face for one body stretch: a rounded body that grows taller and
// narrower as it breathes in, with two eyes. Measured in the face's own 22 × 18 box with the
// origin at the bottom left and y up, the units the face was designed in.
struct MenuBarIconGeometry
{
    static constexpr double width = 22;
    static constexpr double height = 18;
    // Breathing phases per breath; frame i is drawn with `breathStretch(i)`.
    static constexpr int frameCount = 24;
    static constexpr double closedEyeRadius = 0.45;

    double bodyX = 0;
    double bodyY = 1;
    double bodyWidth = 0;
    double bodyHeight = 0;
    double cornerRadius = 0;
    double leftEyeX = 0;
    double rightEyeX = 0;
    // The bottom of the eye row.
    double eyeY = 0;

    // `stretch` runs from −1 (breathed out: low and wide) to 1 (breathed in: tall and narrow).
    static MenuBarIconGeometry forStretch(double stretch);
    // sin(2π·i / 24): one breath over the frame indices.
    static double breathStretch(int frameIndex);

    double bodyTop() const { return bodyY + bodyHeight; }
    QRectF body() const { return {bodyX, bodyY, bodyWidth, bodyHeight}; }
    // The square an open eye's circle fills.
    QRectF openEye(double eyeX) const { return {eyeX - 1.2, eyeY, 2.4, 2.4}; }
    // A closed eye: a short flat bar whose middle sits where the open eye's middle is.
    QRectF closedEye(double eyeX) const { return {eyeX - 1.4, eyeY + 0.8, 2.8, 0.9}; }
};

} // namespace kerplin
