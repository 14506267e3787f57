#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kerplin {

// The signed-in user's tokens.
struct Tokens
{
    // Sent as the bearer token with authorised requests.
    QString accessToken;
    // Exchanged by the refresh endpoint for new tokens.
    QString refreshToken;
    // When the access token runs out, by the client's own clock (the service's plays no part).
    QDateTime accessExpiresAt;

    // The form kept in the keyring: {"accessToken", "refreshToken", "accessExpiresAt"}, the
    // expiry as a number of seconds since 2001-01-01 00:00:00 UTC, with a fraction, and, when
    // given, "origin": the service that issued the tokens (see APIConfig::originOf).
    QByteArray itemJson(const QString& origin = QString()) const;
    // Reads that form; nothing when `json` is not it (a key missing, null or of the wrong type,
    // or an expiry outside the calendar). `origin` receives the recorded origin, empty in items
    // of versions that did not record it.
    static std::optional<Tokens> fromItemJson(const QByteArray& json, QString* origin = nullptr);

    friend bool operator==(const Tokens&, const Tokens&) = default;
};

} // namespace kerplin
