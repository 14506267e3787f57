#pragma once

namespace kerplin {

// Randomness behind one seam, so tests can script every draw.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // A value in [0, 1).
    virtual double next() = 0;

    // A value in [lo, hi].
    double uniform(double lo, double hi) { return lo + (hi - lo) * next(); }
    // A whole number in [lo, hi], both included.
    int uniformInt(int lo, int hi)
    {
        if (hi <= lo)
            return lo;
        const int n = lo + static_cast<int>(next() * (static_cast<double>(hi) - lo + 1));
        return n > hi ? hi : n;
    }
    bool chance(double probability) { return next() < probability; }

    // The process-wide source, seeded by the system.
    static RandomSource& system();
};

} // namespace kerplin
