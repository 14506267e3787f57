#include "PetView.h"

#include "core/AppState.h"
#include "core/DecorationCatalog.h"
#include "pet/PetDisplaySize.h"
#include "pet/PetStance.h"
#include "pet/SquishyPet.h"

namespace kerplin {

namespace {

PetExpression restingExpression(ActivityStatus status)
{
    return status == ActivityStatus::away ? PetExpression::sleepy : PetExpression::normal;
}

} // namespace

PetView::PetView(AppState& state, PetDisplaySize& display, Callbacks callbacks, PetWanderer::Timing timing,
    QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_callbacks(std::move(callbacks))
    , m_timing(timing)
    , m_kind(state.petKind())
    , m_size(display.size())
    , m_status(state.status())
    , m_decorationID(state.wornDecorationID())
    , m_wander(state.wander())
    , m_moving(state.petIsMoving())
    , m_receivedPulse(state.receivedSquishPulse())
{
    setAttribute(Qt::WA_TranslucentBackground);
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
        m_pet->setRestingExpression(restingExpression(status));
    });
    state.wornDecorationID.subscribe(this, [this](const std::optional<QString>& id) {
        m_decorationID = id;
        m_pet->setDecoration(DecorationCatalog::find(id));
    });
    state.wander.subscribe(this, [this](bool wander) {
        m_wander = wander;
        m_pet->setKeepsFloor(keepsFloor());
    });
    state.petIsMoving.subscribe(this, [this](bool moving) {
        m_moving = moving;
        m_pet->setKeepsFloor(keepsFloor());
    });
    state.receivedSquishPulse.subscribe(this, [this](qint64 pulse) {
        m_receivedPulse = pulse;
        m_pet->setReceivedPulse(pulse);
    });
}

// Fallen pieces stay on the floor only while the pet neither walks nor is dragged, nor may
// set off at any moment.
bool PetView::keepsFloor() const
{
    return !m_wander && !m_moving;
}

QRect PetView::petRect() const
{
    return PetStance::petRect(size(), m_size);
}

void PetView::rebuild()
{
    if (m_pet) {
        // Hiding ends a press as a release, so the panel is not left waiting for one.
        m_pet->hide();
        delete m_pet;
    }
    SquishyPet::Inputs inputs;
    inputs.kind = m_kind;
    inputs.scale = pixelScale(m_size);
    inputs.restingExpression = restingExpression(m_status);
    inputs.decoration = DecorationCatalog::find(m_decorationID);
    inputs.keepsFloor = keepsFloor();
    inputs.showsShadow = true;
    inputs.breathes = true;
    inputs.receivedPulse = m_receivedPulse;
    m_pet = new SquishyPet(inputs, this, m_timing.scheduler, m_timing.clock, m_timing.random);
    connect(m_pet, &SquishyPet::pressBegan, this, [this] {
        if (m_callbacks.onPressBegan)
            m_callbacks.onPressBegan();
    });
    connect(m_pet, &SquishyPet::dragChanged, this, [this] {
        if (m_callbacks.onDragChanged)
            m_callbacks.onDragChanged();
    });
    connect(m_pet, &SquishyPet::dragEnded, this, [this] {
        if (m_callbacks.onDragEnded)
            m_callbacks.onDragEnded();
    });
    connect(m_pet, &SquishyPet::pressableAreaChanged, this,
        [this] { Q_EMIT pressableAreaChanged(pressableArea()); });
    place();
    m_pet->show();
}

QRect PetView::pressableArea() const
{
    const QRect area = m_pet->pressableArea();
    return area.isEmpty() ? QRect() : area.translated(m_pet->pos());
}

void PetView::place()
{
    const QPoint before = m_pet->pos();
    PetStance::place(*m_pet, petRect());
    if (m_pet->pos() != before && !m_pet->pressableArea().isEmpty())
        Q_EMIT pressableAreaChanged(pressableArea());
}

void PetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace kerplin
