#pragma once

#include "base/AnimationCurve.h"

#include <QDateTime>

namespace kerplin {

// A value that moves to a new target along a curve, read at any instant. A new target takes
// over from wherever the value stands at that instant; a clock set back ends the motion.
template <typename T>
class AnimatedValue
{
public:
    explicit AnimatedValue(T value = T())
        : m_from(value)
        , m_to(value)
    { }

    // Jumps to `value` at once.
    void set(T value)
    {
        m_from = value;
        m_to = value;
        m_curve = AnimationCurve();
        m_start = QDateTime();
    }

    void animate(T target, AnimationCurve curve, const QDateTime& now)
    {
        m_from = at(now);
        m_to = target;
        m_curve = curve;
        m_start = now;
    }

    T target() const { return m_to; }
    const AnimationCurve& curve() const { return m_curve; }

    T at(const QDateTime& now) const
    {
        const double elapsed = elapsedSeconds(now);
        if (elapsed < 0)
            return m_to;
        const double share = m_curve.progress(elapsed);
        return m_from + (m_to - m_from) * share;
    }

    bool isMoving(const QDateTime& now) const
    {
        const double elapsed = elapsedSeconds(now);
        return m_from != m_to && elapsed >= 0 && elapsed < m_curve.duration();
    }

private:
    double elapsedSeconds(const QDateTime& now) const
    {
        return m_start.isValid() ? m_start.msecsTo(now) / 1000.0 : m_curve.duration();
    }

    T m_from;
    T m_to;
    AnimationCurve m_curve;
    QDateTime m_start;
};

} // namespace kerplin
