#pragma once

#include "model/ActivityStatus.h"
#include "model/PetKind.h"
#include "model/PetSize.h"
#include "pet/PetWanderer.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kerplin {

class AppState;
class PetDisplaySize;
class SquishyPet;

// The own pet as the panel shows it: the user's squishy pet of its kind with the worn
// decoration, sleepy while the user is away, wobbling when a squish arrives, at the display
// size's scale, standing 3 cells above the bottom of the panel and centred. A press on the pet
// and the pointer's movements until release reach the three callbacks.
//
// Another kind or size makes a fresh pet; a press it was in the middle of ends as a release.
class PetView : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> onPressBegan;
        std::function<void()> onDragChanged;
        std::function<void()> onDragEnded;
    };
    PetView(AppState& state, PetDisplaySize& display, Callbacks callbacks,
        PetWanderer::Timing timing = PetWanderer::Timing::system(), QWidget* parent = nullptr);

    // The pet's square within the view: 16 cells at the current scale, centred, 3 cells above
    // the bottom edge.
    QRect petRect() const;
    SquishyPet* pet() const { return m_pet; }
    // Where a press reaches the pet, in the view's points: its square as drawn, squashed and
    // breathing. Empty until the pet is first drawn.
    QRect pressableArea() const;

Q_SIGNALS:
    void pressableAreaChanged(QRect area);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void place();
    bool keepsFloor() const;

    AppState& m_state;
    Callbacks m_callbacks;
    PetWanderer::Timing m_timing;
    // The values as last delivered: a published field holds a new value only after it is told.
    PetKind m_kind;
    PetSize m_size;
    ActivityStatus m_status;
    std::optional<QString> m_decorationID;
    bool m_wander;
    bool m_moving;
    qint64 m_receivedPulse;
    SquishyPet* m_pet = nullptr;
};

} // namespace kerplin
