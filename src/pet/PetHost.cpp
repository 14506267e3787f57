/*
 * Hosts one SquishyPet in a translucent panel widget. replacePet() hides the old pet, builds a new
 * one scaled for the size, lets the caller connect it, then places and shows it. Placement asks
 * PetStance for the square and moves the pet so its own square lands there, again on each resize.
 * The pressable area is the pet's own, shifted into this widget's coordinates.
 */
#include "PetHost.h"

#include "base/Children.h"
#include "pet/PetStance.h"

namespace kerplin {

PetHost::PetHost(PetWanderer::Timing timing, QWidget* parent)
    : QWidget(parent)
    , m_timing(timing)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QRect PetHost::petRect() const
{
    return PetStance::petRect(size(), m_size);
}

void PetHost::replacePet(
    SquishyPet::Inputs inputs, PetSize size, const std::function<void(SquishyPet&)>& connectPet)
{
    // Hiding ends a press as a release, so neither the pet is left squashed nor the panel
    // waiting for a release.
    if (m_pet)
        m_pet->hide();
    m_size = size;
    inputs.scale = pixelScale(size);
    Children::replace(
        m_pet, new SquishyPet(inputs, this, m_timing.scheduler, m_timing.clock, m_timing.random));
    if (connectPet)
        connectPet(*m_pet);
    connect(m_pet, &SquishyPet::pressableAreaChanged, this,
        [this] { Q_EMIT pressableAreaChanged(pressableArea()); });
    place();
    m_pet->show();
}

QRect PetHost::pressableArea() const
{
    const QRect area = m_pet->pressableArea();
    // An empty area stays an empty QRect rather than becoming an empty rectangle at the pet's
    // position.
    return area.isEmpty() ? QRect() : area.translated(m_pet->pos());
}

void PetHost::place()
{
    const QPoint before = m_pet->pos();
    PetStance::place(*m_pet, petRect());
    if (m_pet->pos() != before && !m_pet->pressableArea().isEmpty())
        Q_EMIT pressableAreaChanged(pressableArea());
}

void PetHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace kerplin
