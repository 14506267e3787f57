/*
 * Computes a page change's timeline from elapsed time alone: the time is clamped to the duration
 * and eased by a cubic Bézier, and each side's offset and opacity follow from that progress.
 */
#include "PageTransition.h"

#include <QPointF>

#include <algorithm>

namespace kerplin {

PageTransition::PageTransition(PopoverPage from, PopoverPage to)
    : m_from(from)
    , m_to(to)
    , m_curve(QEasingCurve::BezierSpline)
{
    // The usual ease-in-out curve: control points (0.42, 0) and (0.58, 1).
    m_curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
}

double PageTransition::progress(std::chrono::milliseconds elapsed) const
{
    // 125 ms of 250 gives t 0.5; the clamp keeps negative or overlong times within 0 to 1.
    const double t = std::clamp(double(elapsed.count()) / double(duration.count()), 0.0, 1.0);
    return t >= 1 ? 1 : m_curve.valueForProgress(t);
}

PageTransition::Look PageTransition::leaving(std::chrono::milliseconds elapsed) const
{
    const double p = progress(elapsed);
    return {transitionOffset(m_from) * p, 1 - p};
}

PageTransition::Look PageTransition::arriving(std::chrono::milliseconds elapsed) const
{
    const double p = progress(elapsed);
    // Halfway, a page arriving at home (offset -16) draws at -8 with opacity 0.5; at the end it
    // sits at 0, fully opaque.
    return {transitionOffset(m_to) * (1 - p), p};
}

} // namespace kerplin
