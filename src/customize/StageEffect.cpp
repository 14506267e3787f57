/*
 * Keeps a squash about an anchor point and an opacity, repaints only when one of them changes, and
 * draws the source through TransformEffect with that scale and opacity.
 */
#include "customize/StageEffect.h"

namespace kerplin {

namespace {
// The bounce stretches by at most a fifth either way.
constexpr double reach = 0.25;
} // namespace

StageEffect::StageEffect(QObject* parent)
    : TransformEffect(parent)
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
    // Widened by a quarter of the width on each side and a quarter of the height above, but not
    // below, so a stretched pet stays inside the repainted area; a 32×32 rect grows to 48 wide and
    // 40 tall.
    return rect.adjusted(-rect.width() * reach, -rect.height() * reach, rect.width() * reach, 0);
}

void StageEffect::draw(QPainter* painter)
{
    QTransform transform;
    // Unsquashed, the identity is used; otherwise points are moved so the anchor is the origin,
    // scaled, and moved back.
    if (m_squish != QPointF(1, 1)) {
        transform.translate(m_anchor.x(), m_anchor.y());
        transform.scale(m_squish.x(), m_squish.y());
        transform.translate(-m_anchor.x(), -m_anchor.y());
    }
    drawTransformed(painter, transform, m_opacity, false);
}

} // namespace kerplin
