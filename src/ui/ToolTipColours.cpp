/*
 * Builds a palette with the panel's resolved ground and ink as the tooltip colours. For a control,
 * it writes these into Qt's shared tooltip palette in its window's appearance.
 */
#include "ToolTipColours.h"

#include "ui/Palette.h"
#include "ui/WindowAppearance.h"

#include <QToolTip>

namespace kerplin {

QPalette ToolTipColours::palette(const QPalette& base, Appearance appearance)
{
    QPalette colours = base;
    // All three groups are set, so the tip looks the same in any window state.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::ToolTipBase, Palette::background().resolved(appearance));
        colours.setColor(group, QPalette::ToolTipText, Palette::ink().resolved(appearance));
    }
    return colours;
}

void ToolTipColours::takeFrom(const QWidget* control)
{
    const QPalette colours = palette(QToolTip::palette(), WindowAppearance::of(control));
    // Left alone when nothing would change.
    if (colours != QToolTip::palette())
        QToolTip::setPalette(colours);
}

} // namespace kerplin
