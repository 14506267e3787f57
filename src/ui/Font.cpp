#include "Font.h"

#include "ui/AppFont.h"

namespace kerplin {

QFont Font::make(const QString& family, qreal pixels)
{
    QFont font(family);
    // Qt sizes fractional fonts in points of 1/72 inch on a 96-dpi logical screen; high-density
    // screens scale logical pixels themselves.
    font.setPointSizeF(pixels * 72.0 / 96.0);
    return family == AppFont::mulmaruFamily ? onWholePixels(font) : font;
}

QFont Font::onWholePixels(QFont font)
{
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

const QFont& Font::mulmaru()
{
    static const QFont font = make(AppFont::mulmaruFamily, 12);
    return font;
}

const QFont& Font::chosun()
{
    static const QFont font = make(AppFont::chosunFamily, 12.5);
    return font;
}

const QFont& Font::chosunSmall()
{
    static const QFont font = make(AppFont::chosunFamily, 11.5);
    return font;
}

const QFont& Font::chosunTiny()
{
    static const QFont font = make(AppFont::chosunFamily, 10.5);
    return font;
}

} // namespace kerplin
