#pragma once

#include <QFont>

namespace kerplin {

// The application's four fonts. Sizes are fixed in logical pixels and do not follow the
// desktop's text-size setting; a family that is not registered draws in the system font.
class Font
{
public:
    static const QFont& mulmaru(); // the pixel font, 12 px
    static const QFont& chosun(); // the text font, 12.5 px
    static const QFont& chosunSmall(); // 11.5 px
    static const QFont& chosunTiny(); // 10.5 px

    // A font of `family` that is `pixels` logical pixels tall; the pixel font's glyphs land on
    // whole pixels (see onWholePixels).
    static QFont make(const QString& family, qreal pixels);
    // `font` made to draw every glyph on a whole device pixel: fully hinted, FreeType gives whole
    // advances and Qt no longer places glyphs at fractions of a pixel, which blurs a pixel font's
    // columns into half-tones.
    static QFont onWholePixels(QFont font);
};

} // namespace kerplin
