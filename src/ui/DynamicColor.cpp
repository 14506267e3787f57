/*
 * Builds a two-valued colour from hex texts with alphas, and resolves it against the appearance of
 * a widget's window.
 */
#include "DynamicColor.h"

#include "model/HexColor.h"
#include "ui/WindowAppearance.h"

namespace kerplin {

DynamicColor DynamicColor::fromHex(QStringView light, double lightAlpha, QStringView dark, double darkAlpha)
{
    return DynamicColor(colorFromHex(light, lightAlpha), colorFromHex(dark, darkAlpha));
}

QColor DynamicColor::current(const QWidget* widget) const
{
    return resolved(WindowAppearance::of(widget));
}

} // namespace kerplin
