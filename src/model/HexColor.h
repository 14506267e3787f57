#pragma once

#include <QColor>
#include <QStringView>

namespace kerplin {

// Colours travel as text until they are drawn: "#" and six hexadecimal digits. Every reader of a
// colour text goes through here so that sprites, palettes and decorations agree on the rule:
// the first character is dropped whatever it is, the rest must be a hexadecimal number of at
// most 32 bits, and anything else is black. Bits 16-23, 8-15 and 0-7 are red, green and blue.
quint32 hexColorValue(QStringView text);
QColor colorFromHex(QStringView text, double alpha = 1.0);

} // namespace kerplin
