#pragma once

#include "model/PetKind.h"
#include "model/PetSize.h"
#include "pet/PetWanderer.h"

#include <QWidget>

#include <functional>

namespace kerplin {

class FriendPetModel;
class SquishyPet;

// A friend's pet as its panel shows it: the pressable, breathing pet of the model's kind and
// decoration at the model's size, standing like the own pet. It never wobbles on its own, and
// pieces of a falling decoration do not stay on the floor (the pet may walk off at any time).
// Another kind or size makes a fresh pet; a press it was in the middle of ends as a release.
class FriendPetView : public QWidget
{
    Q_OBJECT
public:
    // `model` must outlive the view; `onPress` runs when a press on the pet begins.
    FriendPetView(FriendPetModel& model, std::function<void()> onPress,
        PetWanderer::Timing timing = PetWanderer::Timing::system(), QWidget* parent = nullptr);

    // The pet's square within the view.
    QRect petRect() const;
    // The part of the view that takes presses: the pet as last drawn, squashed and breathing.
    // Empty before the pet is first drawn.
    QRect pressableArea() const;
    SquishyPet* pet() const { return m_pet; }

Q_SIGNALS:
    void pressableAreaChanged(QRect area);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void place();

    FriendPetModel& m_model;
    std::function<void()> m_onPress;
    PetWanderer::Timing m_timing;
    // The values as last delivered: a published field holds a new value only after it is told.
    PetKind m_kind;
    PetSize m_size;
    SquishyPet* m_pet = nullptr;
};

} // namespace kerplin
