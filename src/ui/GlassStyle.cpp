/*
 * Picks the glass for an appearance: dark tints with its own background colour and a faint sheen
 * and edge, light uses a warm tint.
 */
#include "GlassStyle.h"

#include "ui/Palette.h"

namespace kerplin {

GlassStyle GlassStyle::current(Appearance appearance)
{
    const QColor base = Palette::background().resolved(appearance);
    if (appearance == Appearance::dark)
        return {base, base, 0.55, 0.04, 0.12};
    return {base, Palette::glassWarm(), 0.55, 0.15, 0.8};
}

} // namespace kerplin
