#pragma once

#include "model/ActivityStatus.h"
#include "model/Decoration.h"
#include "model/PetKind.h"
#include "model/PetSize.h"
#include "pet/PetHost.h"
#include "pet/PetWanderer.h"

#include <QList>

#include <optional>

namespace kerplin {

class AppState;
class PetDisplaySize;

// The own pet as the panel shows it: the user's squishy pet of its kind with the worn
// decoration, sleepy while the user is away, wobbling when a squish arrives, at the display
// size's scale, standing 3 cells above the bottom of the panel and centred. A press on the pet
// and the pointer's movements until release are its three signals.
//
// Another kind or size makes a fresh pet; a press it was in the middle of ends as a release.
class PetView : public PetHost
{
    Q_OBJECT
public:
    // The worn decoration is found in `decorations`.
    PetView(AppState& state, PetDisplaySize& display, QList<Decoration> decorations,
        PetWanderer::Timing timing = PetWanderer::Timing::system(), QWidget* parent = nullptr);

Q_SIGNALS:
    // A press on the pet, each later movement while pressed, the release.
    void pressBegan();
    void dragChanged();
    void dragEnded();

private:
    void rebuild();
    bool keepsFloor() const;

    AppState& m_state;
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
