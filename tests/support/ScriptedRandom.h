/*
 * A random source for tests that answers each next() with the queued values first to last and then
 * the fallback; push() queues more, and draws() counts every call, fallback answers included.
 */
#pragma once

#include "base/RandomSource.h"

#include <QList>

namespace kerplin::test {

// Hands out scripted values in order, then `fallback` forever.
class ScriptedRandom final : public RandomSource
{
public:
    explicit ScriptedRandom(QList<double> values = {}, double fallback = 0.5)
        : m_values(std::move(values))
        , m_fallback(fallback)
    { }
    double next() override
    {
        ++m_draws;
        return m_values.isEmpty() ? m_fallback : m_values.takeFirst();
    }
    void push(double v) { m_values << v; }
    int draws() const { return m_draws; }

private:
    QList<double> m_values;
    double m_fallback;
    int m_draws = 0;
};

} // namespace kerplin::test
