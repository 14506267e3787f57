/*
 * Keeps a PetHost's pet in step with a FriendPetModel. A change of kind or size rebuilds the pet
 * through replacePet. Decoration and accessible name go straight to the current pet. A rebuild
 * reads the decoration and name from the model, but takes kind and size from the copies the
 * subscribers store.
 */
#include "FriendPetView.h"

#include "pet/FriendPetModel.h"
#include "pet/SquishyPet.h"

namespace kerplin {

FriendPetView::FriendPetView(FriendPetModel& model, PetWanderer::Timing timing, QWidget* parent)
    : PetHost(timing, parent)
    , m_model(model)
    , m_kind(model.kind())
    , m_size(model.size())
{
    rebuild();
    model.kind.subscribe(this,
        [this](PetKind kind) {
            // Stored before rebuild(), which reads m_kind and not the model.
            m_kind = kind;
            rebuild();
        },
        {.dropRepeats = true});
    model.size.subscribe(this,
        [this](PetSize size) {
            m_size = size;
            rebuild();
        },
        {.dropRepeats = true});
    model.decoration.subscribe(
        this, [this](const std::optional<Decoration>& decoration) { pet()->setDecoration(decoration); });
    model.accessibleName.subscribe(
        this, [this](const QString& name) { pet()->setAccessibleName(name); }, {.dropRepeats = true});
}

void FriendPetView::rebuild()
{
    SquishyPet::Inputs inputs;
    inputs.kind = m_kind;
    inputs.restingExpression = PetExpression::normal;
    // Read at each rebuild, so a new pet wears the latest decoration.
    inputs.decoration = m_model.decoration();
    inputs.keepsFloor = false;
    inputs.showsShadow = true;
    inputs.breathes = true;
    inputs.receivedPulse = 0;
    replacePet(inputs, m_size, [this](SquishyPet& pet) {
        // The new pet takes over the name and reports its presses through pressed().
        pet.setAccessibleName(m_model.accessibleName());
        connect(&pet, &SquishyPet::pressBegan, this, &FriendPetView::pressed);
    });
}

} // namespace kerplin
