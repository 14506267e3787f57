#include "FriendPetView.h"

#include "pet/FriendPetModel.h"
#include "pet/PetStance.h"
#include "pet/SquishyPet.h"

namespace kerplin {

FriendPetView::FriendPetView(
    FriendPetModel& model, std::function<void()> onPress, PetWanderer::Timing timing, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_onPress(std::move(onPress))
    , m_timing(timing)
    , m_kind(model.kind())
    , m_size(model.size())
{
    setAttribute(Qt::WA_TranslucentBackground);
    rebuild();
    model.kind.subscribe(this,
        [this](PetKind kind) {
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
        this, [this](const std::optional<Decoration>& decoration) { m_pet->setDecoration(decoration); });
}

QRect FriendPetView::petRect() const
{
    return PetStance::petRect(size(), m_size);
}

void FriendPetView::rebuild()
{
    if (m_pet) {
        // Hiding ends a press as a release, so the pet is not left squashed.
        m_pet->hide();
        delete m_pet;
    }
    SquishyPet::Inputs inputs;
    inputs.kind = m_kind;
    inputs.scale = pixelScale(m_size);
    inputs.restingExpression = PetExpression::normal;
    inputs.decoration = m_model.decoration();
    inputs.keepsFloor = false;
    inputs.showsShadow = true;
    inputs.breathes = true;
    inputs.receivedPulse = 0;
    m_pet = new SquishyPet(inputs, this, m_timing.scheduler, m_timing.clock, m_timing.random);
    connect(m_pet, &SquishyPet::pressBegan, this, [this] {
        if (m_onPress)
            m_onPress();
    });
    connect(m_pet, &SquishyPet::pressableAreaChanged, this,
        [this] { Q_EMIT pressableAreaChanged(pressableArea()); });
    place();
    m_pet->show();
}

QRect FriendPetView::pressableArea() const
{
    const QRect area = m_pet->pressableArea();
    return area.isEmpty() ? QRect() : area.translated(m_pet->pos());
}

void FriendPetView::place()
{
    const QPoint before = m_pet->pos();
    PetStance::place(*m_pet, petRect());
    if (m_pet->pos() != before && !m_pet->pressableArea().isEmpty())
        Q_EMIT pressableAreaChanged(pressableArea());
}

void FriendPetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace kerplin
