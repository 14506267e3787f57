#include "customize/StageEffect.h"

#include <QPainter>

namespace kerplin {

namespace {
// The bounce stretches by at most a fifth either way.
constexpr double reach = 0.25;
} // namespace

StageEffect::StageEffect(QObject* parent)
    : QGraphicsEffect(parent)
{ }

void StageEffect::setSquish(QPointF factors, QPointF anchor)
{
    if (factors == m_squish && anchor == m_anchor)
        return;
    m_squish = factors;
    m_anchor = anchor;
    update();
}

void StageEffect::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

QRectF StageEffect::boundingRectFor(const QRectF& rect) const
{
    return rect.adjusted(-rect.width() * reach, -rect.height() * reach, rect.width() * reach, 0);
}

void StageEffect::draw(QPainter* painter)
{
    if (m_opacity <= 0)
        return;
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    if (m_squish != QPointF(1, 1)) {
        painter->translate(m_anchor);
        painter->scale(m_squish.x(), m_squish.y());
        painter->translate(-m_anchor);
    }
    drawSource(painter);
    painter->restore();
}

} // namespace kerplin
