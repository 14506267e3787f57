/*
 * Drives a pet's press, release and wobble as steps queued on a Scheduler, each step tied to the
 * round in which it was planned. press() and wobble() bump the round, so older queued steps return
 * without running. Each step that does run is followed by changed(), and the owner then re-reads
 * squish, face, pinch, melt and effect state. Squash and effect opacity are AnimatedValues
 * retargeted against the Clock's now, while face, pinch and melt levels are set outright by the
 * steps. Particle bursts sit in a list, and each has its own removal timer.
 */
#include "SquishTimeline.h"

#include <QUuid>

#include <cmath>

namespace kerplin {

namespace {

using Curve = AnimationCurve;

const QPointF rest(1, 1);
const QString dripColor = QStringLiteral("#A9CCD9");
const QString dripHighlight = QStringLiteral("#DCEEF4");

// Hobbang steam repeats at this period for as long as the press lasts.
constexpr double steamInterval = 0.5;
// The wobble's last step, which also brings face, pinch, melt and effect cells back to rest.
constexpr double wobbleSettle = 0.18;

// How a kind answers a press: crushed flat with an effect, pinched in the middle, or melted.
enum class Answer { crush, pinch, melt };

// Peanut pinches and sherbet melts. The four listed kinds, and any value the switch does not name,
// fall through to a crush.
Answer answer(PetKind kind)
{
    switch (kind) {
    case PetKind::peanut:
        return Answer::pinch;
    case PetKind::sherbet:
        return Answer::melt;
    case PetKind::choco:
    case PetKind::butter:
    case PetKind::hobbang:
    case PetKind::honeycomb:
        break;
    }
    return Answer::crush;
}

// Rounds to the nearest millisecond, so 0.07 s becomes 70 ms and 0.25 s becomes 250 ms.
Scheduler::Ms milliseconds(double seconds)
{
    return Scheduler::Ms(std::llround(seconds * 1000));
}

} // namespace

SquishTimeline::SquishTimeline(
    PetKind kind, EffectMaker makeEffect, Scheduler& scheduler, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_makeEffect(std::move(makeEffect))
    , m_scheduler(scheduler)
    , m_clock(clock)
{ }

// True while the squash or the effect opacity is still animating at `now`; the owner uses this to
// keep asking for frames.
bool SquishTimeline::isMoving(const QDateTime& now) const
{
    return m_squish.isMoving(now) || m_effectOpacity.isMoving(now);
}

// Bumping the round makes every step already queued through later() return without running.
// roundChanged lets listeners react to the start of a press or a wobble.
void SquishTimeline::newRound()
{
    ++m_round;
    Q_EMIT roundChanged(m_round);
}

void SquishTimeline::at(double seconds, Step step)
{
    // A zero or negative delay runs the step inside the current call, so the first step of a press
    // lands before press() returns.
    if (seconds <= 0) {
        step();
        Q_EMIT changed();
        return;
    }
    later(seconds, std::move(step));
}

void SquishTimeline::later(double seconds, Step step)
{
    // The lambda captures the round at planning time, and the check below drops the step if
    // press() or wobble() started a newer round meanwhile.
    m_scheduler.after(milliseconds(seconds), this, [this, round = m_round, step = std::move(step)] {
        if (m_round != round)
            return;
        step();
        Q_EMIT changed();
    });
}

void SquishTimeline::squashTo(QPointF factors, AnimationCurve curve)
{
    m_squish.animate(factors, curve, m_clock.now());
}

void SquishTimeline::fadeEffect(double seconds)
{
    m_effectOpacity.animate(0.0, Curve::easeOut(seconds), m_clock.now());
}

void SquishTimeline::press(QPoint cell)
{
    // Set before the round bump, so roundChanged listeners already see the press.
    m_pressing = true;
    newRound();
    m_face = PetExpression::squeeze;
    pressTimeline(cell);
}

void SquishTimeline::endPress()
{
    m_pressing = false;
}

void SquishTimeline::pressTimeline(QPoint cell)
{
    // Crush squashes the pet wide and flat at once and plays the kind's effect at the pressed
    // cell. Pinch narrows and stretches it, raising the pinch level to 1 and then to 2 after 0.1
    // s. Melt hands off to meltTimeline.
    switch (answer(m_kind)) {
    case Answer::crush:
        at(0, [this, cell] {
            squashTo({1.25, 0.72}, Curve::easeOut(0.07));
            play(m_makeEffect(m_kind, cell));
        });
        // Only the hobbang adds steam on top of its crush.
        if (m_kind == PetKind::hobbang)
            steamWhilePressed(cell);
        return;
    case Answer::pinch:
        at(0, [this] {
            squashTo({0.86, 1.24}, Curve::easeOut(0.2));
            m_pinch = 1;
        });
        at(0.1, [this] { m_pinch = 2; });
        return;
    case Answer::melt:
        meltTimeline();
        return;
    }
}

// The sherbet melts and recovers on its own, whether or not it is let go.
void SquishTimeline::meltTimeline()
{
    // The melt level climbs from 1 to 4 in 0.07 s steps, and two drips fall at cells (1, 12) and
    // (14, 12). From 0.55 s the level steps back down to 0 while the face turns surprised, then
    // happy. The face is cleared at 1.25 s.
    at(0, [this] {
        squashTo({1.08, 0.92}, Curve::easeOut(0.28));
        m_melt = 1;
    });
    at(0.07, [this] { m_melt = 2; });
    at(0.14, [this] { m_melt = 3; });
    at(0.21, [this] { m_melt = 4; });
    at(0.25, [this] { drip(1, 12); });
    at(0.42, [this] { drip(14, 12); });
    at(0.55, [this] {
        m_face = PetExpression::surprised;
        squashTo({0.94, 1.06}, Curve::easeInOut(0.3));
        m_melt = 3;
    });
    at(0.65, [this] { m_melt = 2; });
    at(0.75, [this] { m_melt = 1; });
    at(0.85, [this] {
        m_melt = 0;
        m_face = PetExpression::happy;
        squashTo(rest, Curve::spring(0.25, 0.6));
    });
    at(1.25, [this] { m_face = std::nullopt; });
}

void SquishTimeline::steamWhilePressed(QPoint cell)
{
    // Re-arms itself each interval. It stops once the press ends, because m_pressing is false at
    // the next tick, or once a newer round makes later() drop the pending call.
    later(steamInterval, [this, cell] {
        if (!m_pressing)
            return;
        // Only the particles of a hobbang effect are reused, and the maker is called afresh on
        // each tick.
        play(SquishEffect {{}, 0, 0.3, m_makeEffect(PetKind::hobbang, cell).particles});
        steamWhilePressed(cell);
    });
}

void SquishTimeline::playRelease()
{
    // The release starts no new round, so press steps still pending, such as the pinch's rise to 2
    // at 0.1 s, keep running alongside these.
    switch (answer(m_kind)) {
    case Answer::crush:
        at(0, [this] {
            m_face = PetExpression::surprised;
            squashTo({0.86, 1.18}, Curve::easeOut(0.07));
        });
        at(0.12, [this] {
            m_face = std::nullopt;
            squashTo({1.07, 0.95}, Curve::easeInOut(0.12));
        });
        at(0.26, [this] {
            m_face = PetExpression::happy;
            squashTo(rest, Curve::easeOut(0.14));
        });
        at(0.7, [this] { m_face = std::nullopt; });
        return;
    case Answer::pinch:
        // The pinch steps down to 1 at 0.12 s and to 0 at 0.24 s, then a happy face shows from
        // 0.45 s until 0.9 s.
        at(0, [this] { squashTo({1.05, 0.96}, Curve::easeInOut(0.25)); });
        at(0.12, [this] { m_pinch = 1; });
        at(0.24, [this] {
            m_pinch = 0;
            m_face = std::nullopt;
            squashTo(rest, Curve::easeOut(0.25));
        });
        at(0.45, [this] { m_face = PetExpression::happy; });
        at(0.9, [this] { m_face = std::nullopt; });
        return;
    case Answer::melt:
        return; // the melt runs its course from the press
    }
}

void SquishTimeline::wobble()
{
    // A wobble during a press is dropped, so it cannot cancel the press timeline.
    if (m_pressing)
        return;
    newRound();
    // Each step goes through later(), even at 0 s, so nothing changes within wobble()'s own call.
    later(0, [this] { squashTo({1.07, 0.95}, Curve::easeInOut(0.14)); });
    later(0.14, [this] { squashTo({0.97, 1.03}, Curve::easeInOut(0.14)); });
    later(0.28, [this] { squashTo({1.035, 0.975}, Curve::easeInOut(0.12)); });
    // The wobble may have cut a timeline short: it leaves no face, pinch, melt or effect
    // cells behind.
    later(0.4, [this] {
        squashTo(rest, Curve::easeInOut(wobbleSettle));
        m_face = std::nullopt;
        m_pinch = 0;
        m_melt = 0;
        fadeEffect(wobbleSettle);
    });
}

void SquishTimeline::play(const SquishEffect& effect)
{
    // The removal timer is keyed by the burst's id, so bursts overlapping in time each leave on
    // their own schedule, and no round check stops it.
    if (!effect.particles.isEmpty()) {
        const Burst burst {QUuid::createUuid(), m_clock.now(), effect.particles};
        m_bursts.append(burst);
        m_scheduler.after(burstLife, this, [this, id = burst.id] { removeBurst(id); });
        Q_EMIT burstsChanged();
    }
    // New cells replace the previous effect's cells outright at full opacity. Their fade is
    // planned through at(), so a newer round cancels it.
    if (!effect.pixels.isEmpty()) {
        m_effectPixels = effect.pixels;
        m_effectOpacity.set(1.0);
        at(effect.hold, [this, fade = effect.fade] { fadeEffect(fade); });
        Q_EMIT changed();
    }
}

void SquishTimeline::drip(int x, int y)
{
    // A single drop of two cells, with the second one row above the first, starting at (x, y) with
    // a small initial vy and an equal gravity.
    SquishParticle drop;
    drop.cells = {{0, 0, dripColor}, {0, -1, dripHighlight}};
    drop.x = x;
    drop.y = y;
    drop.vy = 0.02;
    drop.gravity = 0.02;
    // Goes through play() like a press effect, so the drop becomes a burst removed after
    // burstLife.
    play(SquishEffect {{}, 0, 0.3, {drop}});
}

void SquishTimeline::removeBurst(const QUuid& id)
{
    // burstsChanged is emitted only when an entry was actually removed.
    const auto removed = m_bursts.removeIf([&](const Burst& burst) { return burst.id == id; });
    if (removed > 0)
        Q_EMIT burstsChanged();
}

} // namespace kerplin
