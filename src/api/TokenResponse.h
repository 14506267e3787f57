#pragma once

#include "api/JsonReader.h"
#include "api/Tokens.h"

#include <QDateTime>
#include <QString>

namespace kerplin {

// The answer of the token exchange and of the refresh.
struct TokenResponse
{
    QString accessToken;
    QString refreshToken;
    // The access token's lifetime in seconds.
    qint64 expiresIn = 0;

    static TokenResponse decode(const JsonReader& reader);

    // The tokens in use from `now` on: the access token expires `expiresIn` seconds after the
    // answer was taken in.
    Tokens tokens(const QDateTime& now) const;
};

} // namespace kerplin
