/*
 * Builds the provider sign-in address, turns a sign-in callback address into a code or its
 * absence, and prepares the token exchange, whose body carries the device name as deviceName cuts
 * it.
 */
#include "AuthAPI.h"

#include <QTextBoundaryFinder>
#include <QUrlQuery>

namespace kerplin {

std::optional<QUrl> AuthAPI::loginURL(
    AuthProvider provider, const QString& challenge, PetKind petKind, const QUrl& baseURL)
{
    APIRequestBase page;
    page.path = QStringLiteral("/api/v1/auth/oauth2/") + rawValue(provider);
    page.query = {
        {QStringLiteral("challenge"), challenge}, {QStringLiteral("petKind"), rawValue(petKind).toUpper()}};
    const QUrl url = page.url(baseURL);
    // An address without a scheme or a host cannot be opened in a browser, so it counts as no
    // address at all.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

APIRequest<TokenResponse> AuthAPI::token(
    const QString& code, const QString& verifier, const QString& deviceName)
{
    JsonWriter body;
    body.add(QStringLiteral("code"), code);
    body.add(QStringLiteral("codeVerifier"), verifier);
    body.addIfPresent(QStringLiteral("deviceName"), AuthAPI::deviceName(deviceName));
    return APIRequest<TokenResponse>(APIMethod::post, QStringLiteral("/api/v1/auth/token"), body, false);
}

std::optional<QString> AuthAPI::deviceName(const QString& reported)
{
    if (reported.isEmpty())
        return std::nullopt;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, reported);
    int count = 0;
    // Each boundary ends one grapheme. At the deviceNameLength-th boundary, position() is where
    // that grapheme ends, so left() keeps only whole graphemes. With fewer graphemes the loop runs
    // out and the name goes whole.
    while (graphemes.toNextBoundary() >= 0) {
        if (++count == deviceNameLength)
            return reported.left(graphemes.position());
    }
    return reported;
}

std::optional<AuthAPI::Callback> AuthAPI::parseCallback(const QUrl& url)
{
    if (url.scheme() != u"kerplin" || url.host() != u"auth" || url.path() != u"/callback")
        return std::nullopt;
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // Only the first "code" item decides, and an empty value counts the same as none.
    for (const auto& [name, value] : items) {
        if (name == u"code")
            return value.isEmpty() ? Callback::missingCode() : Callback::withCode(value);
    }
    return Callback::missingCode();
}

} // namespace kerplin
