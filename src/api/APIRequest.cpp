/*
 * Builds a request's full URL under the service's base address.
 */
#include "APIRequest.h"

#include <QUrlQuery>

namespace kerplin {

QUrl APIRequestBase::url(const QUrl& baseURL) const
{
    QUrl url = baseURL;
    QString basePath = url.path(QUrl::FullyDecoded);
    if (basePath.endsWith(u'/'))
        basePath.chop(1);
    // Example: base path "/v2/" and path "/api/v1/friends" give "/v2/api/v1/friends". Without the
    // chop there would be a double slash.
    url.setPath(basePath + path, QUrl::DecodedMode);
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (const auto& item : query)
            items.addQueryItem(item.name, item.value.value_or(QString()));
        url.setQuery(items);
    }
    return url;
}

} // namespace kerplin
