/*
 * Starts from the system's fixed-width font, then sets its pixel size, weight and absolute letter
 * spacing.
 */
#include "InviteCodeFont.h"

#include <QFontDatabase>

namespace kerplin {

QFont InviteCodeFont::make(int pixels, qreal tracking)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace kerplin
