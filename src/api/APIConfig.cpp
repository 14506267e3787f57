#include "APIConfig.h"

#include "base/DefaultsStore.h"

namespace kerplin {

const QString APIConfig::releaseBaseURL = QStringLiteral("https://api.kerplin.app");
const QString APIConfig::baseURLKey = QStringLiteral("KerplinAPIBaseURL");

QUrl APIConfig::baseURL()
{
    static const QUrl url = baseURL(DefaultsStore::shared());
    return url;
}

QUrl APIConfig::baseURL(const DefaultsStore& defaults)
{
    if (const auto text = defaults.stringValue(baseURLKey)) {
        const QUrl url(*text, QUrl::StrictMode);
        const QString scheme = url.scheme();
        if (url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty())
            return url;
    }
    return QUrl(releaseBaseURL);
}

} // namespace kerplin
