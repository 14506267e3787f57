#pragma once

#include "model/ActivityStatus.h"
#include "model/Decoration.h"
#include "model/PetKind.h"
#include "model/PetSize.h"
#include "pet/PetHost.h"
#include "pet/PetWanderer.h"

#include <QList>

#include <functional>
#include <optional>

namespace kerplin {

class AppState;
class PetDisplaySize;

// The own pet as the panel shows it: the user's squishy pet of its kind with the worn
// decoration, sleepy while the user is away, wobbling when a squish arrives, at the display
// size's scale, standing 3 cells above the bottom of the panel and centred. A press on the pet
// and the pointer's movements until release reach the three callbacks.
//
// Another kind or size makes a fresh pet; a press it was in the middle of ends as a release.
class PetView : public PetHost
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> onPressBegan;
        std::function<void()> onDragChanged;
        std::function<void()> onDragEnded;
    };
    // The worn decoration is found in `decorations`.
    PetView(AppState& state, PetDisplaySize& display, Callbacks callbacks, QList<Decoration> decorations,
        PetWanderer::Timing timing = PetWanderer::Timing::system(), QWidget* parent = nullptr);

private:
    void rebuild();
    bool keepsFloor() const;

    AppState& m_state;
    Callbacks m_callbacks;
    QList<Decoration> m_decorations;
    // The values as last delivered: a published field holds a new value only after it is told.
    PetKind m_kind;
    PetSize m_size;
    ActivityStatus m_status;
    std::optional<QString> m_decorationID;
    bool m_wander;
    bool m_moving;
    qint64 m_receivedPulse;
};

} // namespace kerplin
