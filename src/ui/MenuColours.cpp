#include "MenuColours.h"

#include "ui/Palette.h"
#include "ui/WindowAppearance.h"

#include <QMenu>

namespace kerplin {

QPalette MenuColours::palette(const QPalette& base, Appearance appearance)
{
    QPalette colours = base;
    const QColor ground = Palette::background().resolved(appearance);
    const QColor ink = Palette::ink().resolved(appearance);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Window, ground);
        colours.setColor(group, QPalette::Base, ground);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            colours.setColor(group, role, ink);
        // The item the keyboard is on stands out from the ground (3:1 at least, in both
        // appearances), its text in the ground's colour.
        colours.setColor(group, QPalette::Highlight, Palette::filled().resolved(appearance));
        colours.setColor(group, QPalette::HighlightedText, ground);
    }
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(QPalette::Disabled, role, Palette::caption().resolved(appearance));
    colours.setColor(QPalette::Disabled, QPalette::Window, ground);
    // The style etches a disabled item's text in the light colour, which on the dark ground
    // would outshine the items that can be chosen: the etch goes into the ground.
    colours.setColor(QPalette::Disabled, QPalette::Light, ground);
    return colours;
}

void MenuColours::follow(QMenu& menu)
{
    const auto take = [&menu] {
        const QPalette colours = palette(menu.palette(), WindowAppearance::of(&menu));
        if (colours != menu.palette())
            menu.setPalette(colours);
    };
    take();
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, take);
}

} // namespace kerplin
