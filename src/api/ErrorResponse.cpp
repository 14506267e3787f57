/*
 * Reads the service's refusal body strictly, and lets fromBody turn any reading failure into
 * having no error body.
 */
#include "ErrorResponse.h"

#include "api/DecodingError.h"

namespace kerplin {

ErrorResponse ErrorResponse::decode(const JsonReader& reader)
{
    ErrorResponse response;
    response.code = reader.string(QStringLiteral("code"));
    response.message = reader.string(QStringLiteral("message"));
    response.retryAfterSeconds = reader.optionalInteger(QStringLiteral("retryAfterSeconds"));
    // A missing or null "fieldErrors" leaves the field absent rather than empty. An item that is
    // not an object fails the whole body.
    if (auto items = reader.optionalRecordList(QStringLiteral("fieldErrors"))) {
        QList<FieldError> fieldErrors;
        fieldErrors.reserve(items->size());
        for (const JsonReader& item : *items) {
            fieldErrors.append({item.optionalString(QStringLiteral("field")),
                item.optionalString(QStringLiteral("reason"))});
        }
        response.fieldErrors = std::move(fieldErrors);
    }
    return response;
}

std::optional<ErrorResponse> ErrorResponse::fromBody(const QByteArray& body)
{
    try {
        return decode(JsonReader::parse(body));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace kerplin
