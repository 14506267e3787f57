#include "Tokens.h"

#include "api/DecodingError.h"
#include "api/JsonReader.h"
#include "api/JsonWriter.h"

#include <cmath>

namespace kerplin {

namespace {

// The keyring item counts its expiry from here.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// Expiries further than this from the reference date (about 3,000 years) are not dates this
// item ever held; refusing them keeps the arithmetic below exact.
constexpr double maxSecondsFromReference = 1e11;

} // namespace

QByteArray Tokens::itemJson() const
{
    const double seconds = referenceDate().msecsTo(accessExpiresAt) / 1000.0;
    return JsonWriter()
        .add(QStringLiteral("accessToken"), accessToken)
        .add(QStringLiteral("refreshToken"), refreshToken)
        .add(QStringLiteral("accessExpiresAt"), seconds)
        .toJson();
}

std::optional<Tokens> Tokens::fromItemJson(const QByteArray& json)
{
    try {
        const JsonReader reader = JsonReader::parse(json);
        Tokens tokens;
        tokens.accessToken = reader.string(QStringLiteral("accessToken"));
        tokens.refreshToken = reader.string(QStringLiteral("refreshToken"));
        const double seconds = reader.number(QStringLiteral("accessExpiresAt"));
        if (!std::isfinite(seconds) || std::abs(seconds) > maxSecondsFromReference)
            return std::nullopt;
        tokens.accessExpiresAt = referenceDate().addMSecs(std::llround(seconds * 1000.0));
        return tokens;
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace kerplin
