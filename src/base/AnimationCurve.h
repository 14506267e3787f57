#pragma once

namespace kerplin {

// How an animated value travels to its target over time: an ease-out or ease-in-out cubic
// Bézier over a fixed duration, or a damped spring that may overshoot before it settles.
struct AnimationCurve
{
    enum class Shape { easeOut, easeInOut, spring };

    Shape shape = Shape::easeOut;
    double seconds = 0; // the duration; a spring's response (the period of its undamped swing)
    double dampingFraction = 1; // springs only: below 1 it overshoots

    bool operator==(const AnimationCurve&) const = default;

    static AnimationCurve easeOut(double seconds) { return {Shape::easeOut, seconds, 1}; }
    static AnimationCurve easeInOut(double seconds) { return {Shape::easeInOut, seconds, 1}; }
    // An underdamped spring: dampingFraction in (0, 1).
    static AnimationCurve spring(double response, double dampingFraction)
    {
        return {Shape::spring, response, dampingFraction};
    }

    // Seconds until the value rests on its target: a spring rests once its swing has died
    // down below a thousandth of the distance.
    double duration() const;
    // The share of the distance covered `elapsed` seconds after the start: 0 at the start and
    // exactly 1 from duration() on; a spring passes 1 on its way.
    double progress(double elapsed) const;
};

} // namespace kerplin
