/*
 * Tracks which pet kind the chooser's stage shows: a preview kind, when set, over the user's
 * current kind held in the app state. Looking at another kind plays its sound, sets or clears the
 * preview, signals a cross-fade and schedules the bounce. Choosing writes the shown kind back to
 * the state and clears the preview.
 */
#include "customize/PetChooserModel.h"

#include "core/AppState.h"

namespace kerplin {

PetChooserModel::PetChooserModel(
    AppState& state, PlaySound playSound, Scheduler& scheduler, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_playSound(std::move(playSound))
    , m_scheduler(scheduler)
    , m_bounce(scheduler, clock, this)
{ }

PetKind PetChooserModel::shown() const
{
    return m_preview.value_or(m_state.petKind());
}

bool PetChooserModel::isCurrent() const
{
    return shown() == m_state.petKind();
}

void PetChooserModel::lookAt(PetKind kind)
{
    playIfOn(kind);
    // A kind already on the stage only bounces at once, with no signal and no fade.
    if (kind == shown()) {
        m_bounce.start();
        return;
    }
    // Looking at the current pet ends the preview.
    m_preview = kind == m_state.petKind() ? std::nullopt : std::optional(kind);
    Q_EMIT shownChanged(true);
    m_scheduler.after(bounceAfterLook, this, [this] { m_bounce.start(); });
}

void PetChooserModel::choose()
{
    const PetKind kind = shown();
    m_state.petKind = kind;
    m_preview.reset();
    Q_EMIT shownChanged(false);
    m_bounce.start();
}

void PetChooserModel::pressPet()
{
    playIfOn(shown());
}

void PetChooserModel::playIfOn(PetKind kind)
{
    if (m_state.soundOn() && m_playSound)
        m_playSound(kind);
}

} // namespace kerplin
