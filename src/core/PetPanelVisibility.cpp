/*
 * Holds the latest delivered show-pet and signed-in values and calls apply only when their
 * conjunction changes. m_shown starts unset, so the constructor's update always applies the first
 * state, even hidden.
 */
#include "PetPanelVisibility.h"

namespace kerplin {

PetPanelVisibility::PetPanelVisibility(
    Published<bool>& showPet, Published<bool>& signedIn, Apply apply, QObject* parent)
    : QObject(parent)
    , m_apply(std::move(apply))
    , m_showPet(showPet())
    , m_signedIn(signedIn())
{
    showPet.subscribe(this, [this](bool value) {
        m_showPet = value;
        update();
    });
    signedIn.subscribe(this, [this](bool value) {
        m_signedIn = value;
        update();
    });
    update();
}

void PetPanelVisibility::update()
{
    const bool shown = m_showPet && m_signedIn;
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (m_apply)
        m_apply(shown);
}

} // namespace kerplin
