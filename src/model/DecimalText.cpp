/*
 * Parses a decimal number digit by digit.
 */
#include "DecimalText.h"

namespace kerplin {

std::optional<qint64> decimalValue(QStringView text)
{
    // Only one "+" is dropped, so "++5" fails on the second one.
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        // Checked at every step: "9223372036854775808" fails on its last addition.
        if (__builtin_mul_overflow(value, qint64(10), &value)
            || __builtin_add_overflow(value, qint64(c.unicode() - u'0'), &value))
            return std::nullopt;
    }
    return value;
}

} // namespace kerplin
