#include "TokenResponse.h"

namespace kerplin {

namespace {
// A lifetime beyond a century is clamped so the expiry stays a real date.
constexpr qint64 maxLifetimeSeconds = 100LL * 366 * 24 * 3600;
} // namespace

TokenResponse TokenResponse::decode(const JsonReader& reader)
{
    TokenResponse response;
    response.accessToken = reader.string(QStringLiteral("accessToken"));
    response.refreshToken = reader.string(QStringLiteral("refreshToken"));
    response.expiresIn = reader.integer(QStringLiteral("expiresIn"));
    return response;
}

Tokens TokenResponse::tokens(const QDateTime& now) const
{
    const qint64 lifetime = qBound(-maxLifetimeSeconds, expiresIn, maxLifetimeSeconds);
    return {accessToken, refreshToken, now.addSecs(lifetime)};
}

} // namespace kerplin
