/*
 * Computes how far an AnimationCurve has carried a value. The two ease shapes read a cubic Bézier
 * easing curve, built once and shared, over `seconds`. A spring instead evaluates the step
 * response of a damped oscillator whose undamped period is `seconds`. duration() bounds
 * progress(), which answers exactly 1 from then on.
 */
#include "AnimationCurve.h"

#include <QEasingCurve>
#include <QPointF>

#include <cmath>
#include <numbers>

namespace kerplin {

namespace {

QEasingCurve cubicBezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

const QEasingCurve& easeOutBezier()
{
    static const QEasingCurve curve = cubicBezier({0, 0}, {0.58, 1});
    return curve;
}

const QEasingCurve& easeInOutBezier()
{
    static const QEasingCurve curve = cubicBezier({0.42, 0}, {0.58, 1});
    return curve;
}

// The swing of a spring dies as exp(-decay * t); it rests once that falls below 1/1000.
constexpr double restingSwing = 1000;

double angularFrequency(double response)
{
    return 2 * std::numbers::pi / response;
}

} // namespace

double AnimationCurve::duration() const
{
    if (shape != Shape::spring)
        return seconds;
    if (seconds <= 0)
        return 0;
    // For response 0.5 s and damping 0.5: omega = 2π/0.5 ≈ 12.57, decay ≈ 6.28, ln 1000 ≈ 6.91, so
    // the spring rests after about 1.10 s.
    return std::log(restingSwing) / (dampingFraction * angularFrequency(seconds));
}

double AnimationCurve::progress(double elapsed) const
{
    // Checked first, so the spring's last tiny swing is cut off at duration(). A zero-second curve
    // also ends here, before anything divides by `seconds`.
    if (elapsed >= duration())
        return 1;
    if (elapsed <= 0)
        return 0;
    switch (shape) {
    case Shape::easeOut:
        return easeOutBezier().valueForProgress(elapsed / seconds);
    case Shape::easeInOut:
        return easeInOutBezier().valueForProgress(elapsed / seconds);
    case Shape::spring: {
        // A unit step answered by a damped oscillator that starts at rest.
        const double omega = angularFrequency(seconds);
        const double zeta = dampingFraction;
        // Needs zeta in (0, 1): at 1 `damped` is 0 and the sine term below divides by it.
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        const double decay = zeta * omega;
        return 1
            - std::exp(-decay * elapsed)
            * (std::cos(damped * elapsed) + decay / damped * std::sin(damped * elapsed));
    }
    }
    return 1;
}

} // namespace kerplin
