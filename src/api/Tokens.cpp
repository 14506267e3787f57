/*
 * Converts tokens to and from the JSON kept in the keyring item; reading turns any decoding error
 * into no tokens.
 */
#include "Tokens.h"

#include "api/APICoding.h"
#include "api/DecodingError.h"
#include "api/JsonReader.h"
#include "api/JsonWriter.h"

namespace kerplin {

QByteArray Tokens::itemJson(const QString& origin) const
{
    JsonWriter writer;
    writer.add(QStringLiteral("accessToken"), accessToken)
        .add(QStringLiteral("refreshToken"), refreshToken)
        .add(QStringLiteral("accessExpiresAt"), APICoding::referenceSeconds(accessExpiresAt));
    // An empty origin is left out, so it reads back empty.
    if (!origin.isEmpty())
        writer.add(QStringLiteral("origin"), origin);
    return writer.toJson();
}

std::optional<Tokens> Tokens::fromItemJson(const QByteArray& json, QString* origin)
{
    try {
        const JsonReader reader = JsonReader::parse(json);
        Tokens tokens;
        tokens.accessToken = reader.string(QStringLiteral("accessToken"));
        tokens.refreshToken = reader.string(QStringLiteral("refreshToken"));
        const auto expiry = APICoding::fromReferenceSeconds(reader.number(QStringLiteral("accessExpiresAt")));
        // An expiry the conversion rejects makes the whole item unreadable.
        if (!expiry)
            return std::nullopt;
        tokens.accessExpiresAt = *expiry;
        const std::optional<QString> issuer = reader.optionalString(QStringLiteral("origin"));
        // The origin is written only for an item that parsed, and is empty when the key is
        // missing.
        if (origin)
            *origin = issuer.value_or(QString());
        return tokens;
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace kerplin
