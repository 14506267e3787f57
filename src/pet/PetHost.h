#pragma once

#include "model/PetSize.h"
#include "pet/PetWanderer.h"
#include "pet/SquishyPet.h"

#include <QWidget>

#include <functional>

namespace kerplin {

// A panel's view of one squishy pet standing in it: 16 cells at the size's scale, centred, 3 cells
// above the bottom edge, placed again when the view resizes. The pet's kind and scale are fixed, so
// another kind or size makes a fresh pet; a press it was in the middle of ends as a release.
class PetHost : public QWidget
{
    Q_OBJECT
public:
    // The pet's square within the view.
    QRect petRect() const;
    // Where a press reaches the pet, in the view's points: its square as drawn, squashed and
    // breathing. Empty until the pet is first drawn.
    QRect pressableArea() const;
    SquishyPet* pet() const { return m_pet; }

Q_SIGNALS:
    void pressableAreaChanged(QRect area);

protected:
    PetHost(PetWanderer::Timing timing, QWidget* parent);

    // Replaces the pet with one made of `inputs` at `size`'s scale; `connectPet` wires the new pet
    // before it is placed and shown.
    void replacePet(
        SquishyPet::Inputs inputs, PetSize size, const std::function<void(SquishyPet&)>& connectPet);
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    PetWanderer::Timing m_timing;
    PetSize m_size = PetSize::medium;
    SquishyPet* m_pet = nullptr;
};

} // namespace kerplin
