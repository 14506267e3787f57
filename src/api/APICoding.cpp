/*
 * Converts instants between wire text and seconds from a fixed reference date. parseDateTime
 * checks the date and time digits and separators at fixed positions, then reads an optional
 * fraction and a zone designator that must end the text, and builds a UTC QDateTime moved back by
 * the offset. decodeDateTime turns a refusal into a DecodingError. referenceSeconds and
 * fromReferenceSeconds convert to and from the form kept locally, and the latter refuses numbers
 * it cannot convert exactly.
 */
#include "APICoding.h"

#include "api/DecodingError.h"

#include <QTime>

#include <cmath>

namespace kerplin {

namespace {

// The value of `count` ASCII digits at `pos`, or -1.
int digitsAt(QStringView text, qsizetype pos, qsizetype count)
{
    // A field running past the end gives -1, so a short text fails the checks instead of being
    // read past its end.
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        // Example: "2024" builds 2, 20, 202, then 2024.
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Where locally kept instants are counted from.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// Instants further than this from the reference date (about 3,000 years) are none we ever
// kept; refusing them keeps the arithmetic exact.
constexpr double maxReferenceSeconds = 1e11;

bool charAt(QStringView text, qsizetype pos, char16_t expected)
{
    // A position past the end reads as a mismatch, so a truncated text fails the separator checks.
    return pos < text.size() && text[pos].unicode() == expected;
}

} // namespace

std::optional<QDateTime> APICoding::parseDateTime(QStringView text)
{
    // yyyy-MM-ddTHH:mm:ss, then an optional fraction, then Z or ±HH:mm ending the text.
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    // All six fields are read before any separator is checked, and one -1 or one wrong separator
    // refuses the text. Ranges such as month 13 are left to QDate and QTime below.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || !charAt(text, 4, u'-')
        || !charAt(text, 7, u'-') || !charAt(text, 10, u'T') || !charAt(text, 13, u':')
        || !charAt(text, 16, u':'))
        return std::nullopt;

    qsizetype pos = 19;
    int millisecond = 0;
    if (charAt(text, pos, u'.')) {
        const qsizetype start = ++pos;
        // Any number of fraction digits is accepted, but only the first three are kept, and they
        // are cut off rather than rounded: ".123456" gives 123.
        while (digitsAt(text, pos, 1) >= 0) {
            if (pos - start < 3)
                millisecond = millisecond * 10 + digitsAt(text, pos, 1);
            ++pos;
        }
        // A dot with no digit after it is refused.
        if (pos == start)
            return std::nullopt;
        // Scales a short fraction to milliseconds: ".5" gives 5, then 50, then 500.
        for (qsizetype shown = pos - start; shown < 3; ++shown)
            millisecond *= 10;
    }

    int offsetSeconds = 0;
    // The Z must be the last character, so anything after it refuses the text.
    if (charAt(text, pos, u'Z') && pos + 1 == text.size()) {
        offsetSeconds = 0;
    } else if ((charAt(text, pos, u'+') || charAt(text, pos, u'-')) && pos + 6 == text.size()
        && charAt(text, pos + 3, u':')) {
        const int offsetHours = digitsAt(text, pos + 1, 2);
        const int offsetMinutes = digitsAt(text, pos + 4, 2);
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59)
            return std::nullopt;
        // Example: "+09:00" gives 32400 seconds and "-05:30" gives -19800.
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (charAt(text, pos, u'-') ? -1 : 1);
    } else {
        return std::nullopt;
    }

    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Subtracting the offset gives UTC: 2024-03-05T17:30:00+09:00 becomes 08:30:00Z. Invalid dates
    // such as February 30, and times such as hour 24, are refused just above.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QDateTime APICoding::decodeDateTime(const QString& text)
{
    if (auto instant = parseDateTime(text))
        return *instant;
    throw DecodingError::notADate(text);
}

QString APICoding::formatDateTime(const QDateTime& instant)
{
    // The instant is converted to UTC first, so an instant in any zone prints its UTC clock time.
    // The format has no fraction, so milliseconds are dropped.
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

double APICoding::referenceSeconds(const QDateTime& instant)
{
    // An instant before the reference date gives a negative number. The division keeps the
    // milliseconds as a fraction.
    return referenceDate().msecsTo(instant) / 1000.0;
}

std::optional<QDateTime> APICoding::fromReferenceSeconds(double seconds)
{
    // NaN and infinities fail the isfinite check. llround then takes the nearest millisecond:
    // 0.0016 seconds becomes 2 ms.
    if (!std::isfinite(seconds) || std::abs(seconds) > maxReferenceSeconds)
        return std::nullopt;
    return referenceDate().addMSecs(std::llround(seconds * 1000.0));
}

} // namespace kerplin
