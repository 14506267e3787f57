#pragma once

#include "base/Published.h"

#include <QObject>

#include <functional>
#include <optional>

namespace kerplin {

// Shows the own pet's panel exactly while the show-pet setting is on and the user is signed in,
// and hides it otherwise. The panel is told only when that changes, so a repeated assignment of
// either value never re-orders it.
class PetPanelVisibility final : public QObject
{
    Q_OBJECT
public:
    // Shows the panel (in front of every window, whichever application is active) or hides it.
    using Apply = std::function<void(bool shown)>;

    // Applies the current combination at once, then every change of it.
    PetPanelVisibility(
        Published<bool>& showPet, Published<bool>& signedIn, Apply apply, QObject* parent = nullptr);

    bool isShown() const { return m_shown.value_or(false); }

private:
    void update();

    Apply m_apply;
    // The latest delivered values: a field holds a new value only after delivering it.
    bool m_showPet;
    bool m_signedIn;
    std::optional<bool> m_shown;
};

} // namespace kerplin
