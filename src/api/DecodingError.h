#pragma once

#include <QString>

namespace kerplin {

// Thrown when a wire record cannot be read: a required field missing or null, a field of the
// wrong JSON type, an instant or calendar date that does not read, or text that is not JSON.
// The whole record fails; the API client reports it as its decoding error.
struct DecodingError
{
    QString description;

    // The failure of an instant or calendar-date text, with the text as received.
    static DecodingError notADate(const QString& text)
    {
        return {QStringLiteral("날짜 형식이 아니에요: ") + text};
    }
};

} // namespace kerplin
