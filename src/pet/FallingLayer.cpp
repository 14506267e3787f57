/*
 * Wraps a FallingModel in a widget that ignores the pointer and draws the model's published cells
 * through a PixelLayer of the given scale. Showing starts the model with the kind's sprite and the
 * style, and hiding stops it. A change of shake counter or kind shakes the pieces off.
 */
#include "FallingLayer.h"

#include "pet/FallingModel.h"
#include "pixel/PixelLayer.h"
#include "pixel/SpriteTables.h"

namespace kerplin {

FallingLayer::FallingLayer(FallingStyle style, PetKind kind, int scale, int shakeCount, bool keepsFloor,
    QWidget* parent, Scheduler& scheduler, RandomSource& random)
    : QWidget(parent)
    , m_style(std::move(style))
    , m_kind(kind)
    , m_shakeCount(shakeCount)
    , m_keepsFloor(keepsFloor)
    , m_model(new FallingModel(scheduler, random, this))
    , m_layer(new PixelLayer({}, scale, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(m_layer->size());
    // Every new set of cells from the model is handed straight to the pixel layer.
    m_model->pixels.subscribe(
        m_layer, [layer = m_layer](const QList<Pixel>& cells) { layer->setPixels(cells); });
}

void FallingLayer::setShakeCount(int count)
{
    if (count == m_shakeCount)
        return;
    m_shakeCount = count;
    // Any new counter shakes, whether it went up or down.
    m_model->shake();
}

void FallingLayer::setKeepsFloor(bool keepsFloor)
{
    if (keepsFloor == m_keepsFloor)
        return;
    m_keepsFloor = keepsFloor;
    m_model->setKeepsFloor(keepsFloor);
}

void FallingLayer::setKind(PetKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    // Shaking before the new sprite makes the head pieces fly from where the old head drew them.
    m_model->shake();
    m_model->setSprite(petSprite(kind));
}

void FallingLayer::setScale(int scale)
{
    m_layer->setScale(scale);
    // The widget keeps the layer's size, which grows with the scale.
    setFixedSize(m_layer->size());
}

void FallingLayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model->setKeepsFloor(m_keepsFloor);
    m_model->start(petSprite(m_kind), m_style);
}

void FallingLayer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_model->stop();
}

} // namespace kerplin
