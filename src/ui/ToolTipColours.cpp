#include "ToolTipColours.h"

#include "ui/Palette.h"

#include <QToolTip>

namespace kerplin {

QPalette ToolTipColours::palette(const QPalette& base, Appearance appearance)
{
    QPalette colours = base;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::ToolTipBase, Palette::background().resolved(appearance));
        colours.setColor(group, QPalette::ToolTipText, Palette::ink().resolved(appearance));
    }
    return colours;
}

void ToolTipColours::follow(AppearanceController& controller)
{
    const auto take
        = [](Appearance appearance) { QToolTip::setPalette(palette(QToolTip::palette(), appearance)); };
    take(controller.appearance());
    QObject::connect(&controller, &AppearanceController::appearanceChanged, &controller, take);
}

} // namespace kerplin
