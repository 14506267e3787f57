/*
 * Picks the service address from the settings, and reduces a URL to an origin string that tells
 * where tokens may go. baseURL falls back to the release address only when the key is absent or
 * holds empty text. Otherwise it returns the stored http(s) URL with a host, or an empty URL with
 * a reason.
 */
#include "APIConfig.h"

#include "base/DefaultsStore.h"

namespace kerplin {

const QString APIConfig::releaseBaseURL = QStringLiteral("https://api.kerplin.app");
const QString APIConfig::baseURLKey = QStringLiteral("KerplinAPIBaseURL");

QUrl APIConfig::baseURL(const DefaultsStore& defaults, QString* problem)
{
    if (!defaults.contains(baseURLKey))
        return QUrl(releaseBaseURL);
    const std::optional<QString> text = defaults.stringValue(baseURLKey);
    // Stored empty text counts as nothing stored. A stored value that is not text falls through to
    // the problem message.
    if (text && text->isEmpty())
        return QUrl(releaseBaseURL);
    if (text) {
        // StrictMode makes malformed text an invalid URL instead of repairing it.
        const QUrl url(*text, QUrl::StrictMode);
        const QString scheme = url.scheme();
        if (url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty())
            return url;
    }
    if (problem) {
        *problem = text ? QStringLiteral("%1 \"%2\" is not an http(s) address with a host")
                              .arg(baseURLKey, text->left(200))
                        : QStringLiteral("%1 is not text").arg(baseURLKey);
    }
    return QUrl();
}

QString APIConfig::originOf(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    const int ownPort = scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
    QString host = url.host(QUrl::FullyEncoded).toLower();
    // An IPv6 host contains colons, so it is put back in brackets as it appears in an address.
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString origin = scheme + QStringLiteral("://") + host;
    const int port = url.port(ownPort);
    if (port != ownPort)
        origin += QLatin1Char(':') + QString::number(port);
    return origin;
}

QString APIConfig::releaseOrigin()
{
    return originOf(QUrl(releaseBaseURL));
}

} // namespace kerplin
