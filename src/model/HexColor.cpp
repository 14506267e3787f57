/*
 * Reads colour texts. hexColorValue skips the first character, including a surrogate pair, and
 * accumulates hexadecimal digits. It gives 0 for empty text, a bad digit, or a value above 32
 * bits. colorFromHex takes the value's low three bytes as red, green and blue.
 */
#include "HexColor.h"

namespace kerplin {

quint32 hexColorValue(QStringView text)
{
    if (text.isEmpty())
        return 0;
    // Drop one whole character, also when it is a surrogate pair.
    const qsizetype skip
        = (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()) ? 2 : 1;
    const QStringView rest = text.mid(skip);
    if (rest.isEmpty())
        return 0;
    quint64 value = 0;
    for (const QChar c : rest) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return 0;
        value = value * 16 + static_cast<quint64>(digit);
        // Checked after each digit: "#100000000" returns 0 long before quint64 could overflow.
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    return static_cast<quint32>(value);
}

QColor colorFromHex(QStringView text, double alpha)
{
    const quint32 v = hexColorValue(text);
    // Bits 24–31 are ignored: "#FF102030" gives a red of 0x10.
    QColor color = QColor::fromRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    // Alpha is clamped, so 1.5 draws opaque.
    color.setAlphaF(static_cast<float>(qBound(0.0, alpha, 1.0)));
    return color;
}

} // namespace kerplin
