#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace kerplin {

// How instants travel on the wire: ISO-8601 internet date-time text. Read with a zone
// designator (Z or an offset such as +09:00), with or without a fraction of a second; written
// in UTC in whole seconds, as 2024-03-05T08:30:00Z. The helpers are stateless and safe to use
// from any thread.
class APICoding
{
public:
    // The instant in `text` (in UTC, milliseconds kept), or nothing. Text without a zone
    // designator is refused rather than taken as local time.
    static std::optional<QDateTime> parseDateTime(QStringView text);
    // As parseDateTime; throws DecodingError::notADate(text) when the text does not read.
    static QDateTime decodeDateTime(const QString& text);
    // The instant in UTC with the fraction of a second cut off.
    static QString formatDateTime(const QDateTime& instant);

    // How records kept on this computer (the keyring item, the stored upload queue) hold an
    // instant: seconds since 2001-01-01 00:00:00 UTC, with a fraction.
    static double referenceSeconds(const QDateTime& instant);
    // The instant `seconds` stands for, to the millisecond; nothing for a number that is not
    // finite or lies further than about 3,000 years from the reference date.
    static std::optional<QDateTime> fromReferenceSeconds(double seconds);
};

} // namespace kerplin
