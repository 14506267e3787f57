/*
 * Defines each named colour of the palette as a function returning a static DynamicColor built on
 * its first call. Each colour holds a light value and a dark value with their alphas, and the
 * caller resolves it against an appearance. Because each is a function-local static, it is built
 * once and safely even on a first call from several threads. lawn returns four such levels
 * together. glassWarm is a plain QColor with no dark form.
 */
#include "Palette.h"

#include "model/HexColor.h"

namespace kerplin {

namespace {
// Light value and alpha, dark value and alpha.
DynamicColor make(const char16_t* light, double lightAlpha, const char16_t* dark, double darkAlpha)
{
    // Both hex strings are read by DynamicColor::fromHex; the alphas go with them unchanged, so
    // divider is drawn at 0.09 in light and 0.12 in dark.
    return DynamicColor::fromHex(QStringView(light), lightAlpha, QStringView(dark), darkAlpha);
}
} // namespace

// Each use expands to one accessor with its own static, so adding a colour needs only a line here
// and its declaration.
#define KERPLIN_PALETTE_COLOR(name, light, lightAlpha, dark, darkAlpha)                                      \
    const DynamicColor& Palette::name()                                                                      \
    {                                                                                                        \
        static const DynamicColor color = make(light, lightAlpha, dark, darkAlpha);                          \
        return color;                                                                                        \
    }

KERPLIN_PALETTE_COLOR(background, u"#FAF8F5", 1.0, u"#24201E", 1.0)
KERPLIN_PALETTE_COLOR(ink, u"#2E2926", 1.0, u"#F2ECE6", 1.0)
KERPLIN_PALETTE_COLOR(title, u"#4A423C", 1.0, u"#D9D0C7", 1.0)
KERPLIN_PALETTE_COLOR(subtext, u"#6E655E", 1.0, u"#B3A99F", 1.0)
KERPLIN_PALETTE_COLOR(caption, u"#8C7F74", 1.0, u"#8F847A", 1.0)
KERPLIN_PALETTE_COLOR(line, u"#DBCFC1", 1.0, u"#4A423C", 1.0)
KERPLIN_PALETTE_COLOR(divider, u"#2E2926", 0.09, u"#FFFFFF", 0.12)
KERPLIN_PALETTE_COLOR(stage, u"#EADFD2", 1.0, u"#302A27", 1.0)
KERPLIN_PALETTE_COLOR(filled, u"#8E6550", 1.0, u"#C29A82", 1.0)
KERPLIN_PALETTE_COLOR(working, u"#6FA27A", 1.0, u"#7DB488", 1.0)
KERPLIN_PALETTE_COLOR(badgeBackground, u"#FAF8F5", 0.7, u"#24201E", 0.7)
KERPLIN_PALETTE_COLOR(inUseBackground, u"#E4EFE3", 1.0, u"#2F3F32", 1.0)
KERPLIN_PALETTE_COLOR(inUseText, u"#3F6B49", 1.0, u"#A8D3B0", 1.0)
KERPLIN_PALETTE_COLOR(surface, u"#FFFFFF", 1.0, u"#3A3330", 1.0)
KERPLIN_PALETTE_COLOR(emptyCard, u"#EEE5DA", 1.0, u"#2C2724", 1.0)
KERPLIN_PALETTE_COLOR(dashed, u"#CDBFAF", 1.0, u"#5A514A", 1.0)
KERPLIN_PALETTE_COLOR(glassEdge, u"#FFFFFF", 0.6, u"#FFFFFF", 0.12)
KERPLIN_PALETTE_COLOR(shadow, u"#3A3230", 0.12, u"#000000", 0.35)
KERPLIN_PALETTE_COLOR(menuIconBackground, u"#EADFD2", 1.0, u"#4A423C", 1.0)

#undef KERPLIN_PALETTE_COLOR

const std::array<DynamicColor, 4>& Palette::lawn()
{
    // The four levels share one array, built together on the first call, ordered as listed.
    static const std::array<DynamicColor, 4> levels {
        make(u"#E2D7CA", 1.0, u"#4A4643", 1.0),
        make(u"#C9A894", 1.0, u"#6B5548", 1.0),
        make(u"#A97B62", 1.0, u"#9A7560", 1.0),
        make(u"#8E6550", 1.0, u"#C49A80", 1.0),
    };
    return levels;
}

QColor Palette::glassWarm()
{
    // Only one value: the same colour is returned whatever the appearance.
    static const QColor color = colorFromHex(u"#F6EEE3");
    return color;
}

} // namespace kerplin
