#pragma once

#include "api/JsonReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kerplin {

// The body the service sends with a refusal, for example
// {"code": "SQUISH_COOLDOWN", "message": "...", "retryAfterSeconds": 8}.
struct ErrorResponse
{
    struct FieldError
    {
        std::optional<QString> field;
        std::optional<QString> reason;

        friend bool operator==(const FieldError&, const FieldError&) = default;
    };

    // Machine-readable: "TOKEN_EXPIRED", "REFRESH_TOKEN_ROTATED", "INVALID_INPUT", ...
    QString code;
    // Text for the user, shown as it came.
    QString message;
    std::optional<qint64> retryAfterSeconds;
    std::optional<QList<FieldError>> fieldErrors;

    // Throws DecodingError when "code" or "message" is missing, or a key holds the wrong type.
    static ErrorResponse decode(const JsonReader& reader);
    // The error body in `body`, or nothing when it is not one (not JSON, or not decodable).
    static std::optional<ErrorResponse> fromBody(const QByteArray& body);

    friend bool operator==(const ErrorResponse&, const ErrorResponse&) = default;
};

} // namespace kerplin
