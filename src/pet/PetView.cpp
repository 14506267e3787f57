/*
 * Drives the own pet from AppState and the display size. A change of kind or size rebuilds the
 * pet; status, decoration, wandering, moving and the squish pulse go to the live pet. Each handler
 * first stores its value in a member, because rebuild() fills SquishyPet::Inputs only from those
 * members. rebuild() also wires the pet's press and drag signals to this view's own, since each
 * rebuild makes a fresh pet.
 */
#include "PetView.h"

#include "core/AppState.h"
#include "core/DecorationCatalog.h"
#include "pet/PetDisplaySize.h"
#include "pet/SquishyPet.h"

namespace kerplin {

namespace {

PetExpression restingExpression(ActivityStatus status)
{
    return status == ActivityStatus::away ? PetExpression::sleepy : PetExpression::normal;
}

} // namespace

PetView::PetView(AppState& state, PetDisplaySize& display, QList<Decoration> decorations,
    PetWanderer::Timing timing, QWidget* parent)
    : PetHost(timing, parent)
    , m_state(state)
    , m_decorations(std::move(decorations))
    , m_kind(state.petKind())
    , m_size(display.size())
    , m_status(state.status())
    , m_decorationID(state.wornDecorationID())
    , m_wander(state.wander())
    , m_moving(state.petIsMoving())
    , m_receivedPulse(state.receivedSquishPulse())
{
    // The first pet is built before any subscription, so pet() is never null in the handlers
    // below.
    rebuild();
    state.petKind.subscribe(this,
        [this](PetKind kind) {
            m_kind = kind;
            rebuild();
        },
        {.dropRepeats = true});
    display.size.subscribe(this,
        [this](PetSize size) {
            m_size = size;
            rebuild();
        },
        {.dropRepeats = true});
    state.status.subscribe(this, [this](ActivityStatus status) {
        m_status = status;
        pet()->setRestingExpression(restingExpression(status));
    });
    state.wornDecorationID.subscribe(this, [this](const std::optional<QString>& id) {
        m_decorationID = id;
        pet()->setDecoration(DecorationCatalog::find(m_decorations, id));
    });
    state.wander.subscribe(this, [this](bool wander) {
        m_wander = wander;
        pet()->setKeepsFloor(keepsFloor());
    });
    state.petIsMoving.subscribe(this, [this](bool moving) {
        m_moving = moving;
        pet()->setKeepsFloor(keepsFloor());
    });
    state.receivedSquishPulse.subscribe(this, [this](qint64 pulse) {
        m_receivedPulse = pulse;
        pet()->setReceivedPulse(pulse);
    });
}

// Fallen pieces stay on the floor only while the pet neither walks nor is dragged, nor may
// set off at any moment.
bool PetView::keepsFloor() const
{
    return !m_wander && !m_moving;
}

void PetView::rebuild()
{
    SquishyPet::Inputs inputs;
    inputs.kind = m_kind;
    inputs.restingExpression = restingExpression(m_status);
    inputs.decoration = DecorationCatalog::find(m_decorations, m_decorationID);
    inputs.keepsFloor = keepsFloor();
    inputs.showsShadow = true;
    inputs.breathes = true;
    inputs.receivedPulse = m_receivedPulse;
    // The lambda runs on each new pet before it is placed and shown, so its signals reach this
    // view from the start.
    replacePet(inputs, m_size, [this](SquishyPet& pet) {
        connect(&pet, &SquishyPet::pressBegan, this, &PetView::pressBegan);
        connect(&pet, &SquishyPet::dragChanged, this, &PetView::dragChanged);
        connect(&pet, &SquishyPet::dragEnded, this, &PetView::dragEnded);
    });
}

} // namespace kerplin
