/*
 * Keeps what a control says of its drawn shape as dynamic properties on the widget itself, so the
 * focus ring can read them from any widget with no registry; an unset property reads as the
 * default.
 */
#include "FocusRingShape.h"

#include <QVariant>
#include <QWidget>

namespace kerplin {

namespace {
constexpr char radiusProperty[] = "kerplinFocusRadius";
constexpr char insetProperty[] = "kerplinFocusInset";
constexpr char listEdgeProperty[] = "kerplinFocusEdge";
} // namespace

void FocusRingShape::setRadius(QWidget* control, std::optional<double> radius)
{
    // An empty optional stores an invalid QVariant, so radius() gives none again and the ring
    // falls back to its default corners.
    control->setProperty(radiusProperty, radius ? QVariant(*radius) : QVariant());
}

std::optional<double> FocusRingShape::radius(const QWidget* control)
{
    const QVariant radius = control->property(radiusProperty);
    return radius.isValid() ? std::optional<double>(radius.toDouble()) : std::nullopt;
}

void FocusRingShape::setInset(QWidget* control, double inset)
{
    control->setProperty(insetProperty, inset);
}

double FocusRingShape::inset(const QWidget* control)
{
    // An unset property converts to 0.0, so an unmarked control has no inset.
    return control->property(insetProperty).toDouble();
}

void FocusRingShape::setListEdge(QWidget* overlay)
{
    overlay->setProperty(listEdgeProperty, true);
}

bool FocusRingShape::isListEdge(const QWidget* widget)
{
    return widget->property(listEdgeProperty).toBool();
}

} // namespace kerplin
