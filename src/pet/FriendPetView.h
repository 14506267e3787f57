#pragma once

#include "model/PetKind.h"
#include "model/PetSize.h"
#include "pet/PetHost.h"
#include "pet/PetWanderer.h"

namespace kerplin {

class FriendPetModel;

// A friend's pet as its panel shows it: the pressable, breathing pet of the model's kind and
// decoration at the model's size, standing like the own pet. It never wobbles on its own, and
// pieces of a falling decoration do not stay on the floor (the pet may walk off at any time).
// Another kind or size makes a fresh pet; a press it was in the middle of ends as a release.
class FriendPetView : public PetHost
{
    Q_OBJECT
public:
    // `model` must outlive the view.
    explicit FriendPetView(FriendPetModel& model, PetWanderer::Timing timing = PetWanderer::Timing::system(),
        QWidget* parent = nullptr);

Q_SIGNALS:
    // A press on the pet began.
    void pressed();

private:
    void rebuild();

    FriendPetModel& m_model;
    // The values as last delivered: a published field holds a new value only after it is told.
    PetKind m_kind;
    PetSize m_size;
};

} // namespace kerplin
