#pragma once

#include "ui/TransformEffect.h"

#include <QPointF>

namespace kerplin {

// Draws a stage's live pet squashed about its standing point and faded, so the pet keeps
// taking presses while the stage bounces or cross-fades it. Presses land on the unsquashed
// frame, which the short bounce makes no difference to.
class StageEffect final : public TransformEffect
{
    Q_OBJECT
public:
    explicit StageEffect(QObject* parent = nullptr);

    // Horizontal and vertical factors about `anchor` (in the widget's coordinates).
    void setSquish(QPointF factors, QPointF anchor);
    void setOpacity(double opacity);
    QPointF squish() const { return m_squish; }
    double opacity() const { return m_opacity; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    QPointF m_squish {1, 1};
    QPointF m_anchor;
    double m_opacity = 1;
};

} // namespace kerplin
