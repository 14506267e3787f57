/*
 * Holds the carousel's selection and motion and passes user actions on to the app state. The
 * selection is an index into the item list; the shown position and the drag offset are animated
 * values read at an instant, and isMoving joins them with the bounce so the frame ticker knows
 * whether to keep drawing. Looks, status and hint are asked of CarouselRules on demand, from the
 * state's clock and calendar time zone. Every change to selection, drag or worn item emits
 * changed.
 */
#include "customize/DecorationCarouselModel.h"

#include "base/UserCalendar.h"
#include "core/AppState.h"
#include "core/SeasonGoals.h"

namespace kerplin {

DecorationCarouselModel::DecorationCarouselModel(AppState& state, QList<Decoration> items,
    PlaySound playSound, Scheduler& scheduler, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_items(std::move(items))
    , m_playSound(std::move(playSound))
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_bounce(scheduler, clock, this)
{
    // The bounce's changes pass through, so the view redraws the bouncing pet.
    connect(&m_bounce, &PetBounce::changed, this, &DecorationCarouselModel::changed);
}

bool DecorationCarouselModel::isMoving(const QDateTime& now) const
{
    return m_position.isMoving(now) || m_dragX.isMoving(now) || m_bounce.isMoving(now);
}

QDateTime DecorationCarouselModel::today() const
{
    // Texts follow the state's clock; the glide and the bounce are timed on m_clock.
    return m_state.clock().now();
}

DecorationLook DecorationCarouselModel::look(const Decoration& decoration) const
{
    return CarouselRules::look(
        decoration, m_state.ownedDecorationIDs(), m_items, today(), m_state.calendar().timeZone());
}

QString DecorationCarouselModel::statusText(const Decoration& decoration) const
{
    const QDateTime now = today();
    const DecorationLook shownLook = look(decoration);
    // The progress is summed over stored days: ask only when it is shown.
    if (shownLook != DecorationLook::revealed)
        return {};
    return CarouselRules::statusText(decoration, shownLook,
        SeasonGoals::seasonProgress(m_state, decoration, now), now, m_state.calendar().timeZone());
}

QString DecorationCarouselModel::hint(const Decoration& decoration) const
{
    return CarouselRules::hint(decoration, look(decoration), today(), m_state.calendar().timeZone());
}

bool DecorationCarouselModel::isWorn(const Decoration& decoration) const
{
    return m_state.wornDecorationID() == decoration.id;
}

void DecorationCarouselModel::comeOnScreen()
{
    m_state.hasNewDecoration = false;
    m_selected = CarouselRules::initialSelection(
        m_items, m_state.wornDecorationID(), today(), m_state.calendar().timeZone());
    // Jumps straight to the selection without a glide, with no drag offset left over.
    m_position.set(shownIndex());
    m_dragX.set(0);
    Q_EMIT changed();
}

void DecorationCarouselModel::pressSlot(int r)
{
    // r counts slots from the middle: pressing r = -1, the item left of the middle, moves the
    // selection one back, while r = 0 plays the sound and bounces.
    if (count() == 0 || !CarouselRules::takesClicks(r))
        return;
    if (r != 0) {
        moveBy(r);
        return;
    }
    // The sound plays only with the sound setting on and a player given.
    if (m_state.soundOn() && m_playSound)
        m_playSound(m_state.petKind());
    startBounce();
}

void DecorationCarouselModel::moveBy(int n)
{
    if (count() == 0)
        return;
    const QDateTime now = m_clock.now();
    m_selected = CarouselRules::moveTarget(m_selected, n, count());
    // Position and drag offset glide together to rest, so a released swipe settles in one motion.
    m_position.animate(m_selected, glide(), now);
    m_dragX.animate(0, glide(), now);
    Q_EMIT changed();
    m_scheduler.after(bounceAfterMove, this, [this] { startBounce(); });
}

void DecorationCarouselModel::dragChanged(double w)
{
    if (count() == 0)
        return;
    m_dragX.set(w * CarouselRules::dragFactor(w, shownIndex(), count()));
    Q_EMIT changed();
}

void DecorationCarouselModel::dragEnded(double w)
{
    if (count() == 0)
        return;
    // A swipe with no outcome becomes step(0), which only settles the drag back.
    step(CarouselRules::swipeOutcome(w, shownIndex(), count()).value_or(0));
}

void DecorationCarouselModel::step(int n)
{
    if (count() == 0)
        return;
    const int target = shownIndex() + n;
    // Only an existing neighbour is moved to: at index 4 of 5, step(+1) targets 5, out of range,
    // so only the drag glides back to 0.
    if (n != 0 && target >= 0 && target < count()) {
        moveBy(n);
        return;
    }
    m_dragX.animate(0, glide(), m_clock.now());
    Q_EMIT changed();
}

void DecorationCarouselModel::wearShown()
{
    if (count() == 0)
        return;
    // The view sees the new worn ID through its subscription to the state.
    m_state.wornDecorationID = m_items[shownIndex()].id;
    startBounce();
}

void DecorationCarouselModel::takeOff()
{
    m_state.wornDecorationID = std::nullopt;
    Q_EMIT changed();
}

void DecorationCarouselModel::startBounce()
{
    // The counter rises with every bounce started, from a press, a move or a wear.
    ++m_shakeCount;
    m_bounce.start();
}

} // namespace kerplin
