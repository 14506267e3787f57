/*
 * Reads request details: a header looked up without case, the token of a Bearer Authorization
 * header, and a fully decoded query item.
 */
#include "ApiRequest.h"

namespace kerplin::testservice {

QByteArray headerValue(const HeaderList& headers, const QByteArray& name)
{
    // The first matching header wins, so a repeated header yields its first value.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString ApiRequest::bearerToken() const
{
    const QByteArray value = header("Authorization");
    static const QByteArray scheme("bearer ");
    // The scheme is compared without case, so "bearer x" works. A value that is only "Bearer " or
    // shorter gives an empty token.
    if (value.size() <= scheme.size() || value.left(scheme.size()).toLower() != scheme)
        return {};
    return QString::fromLatin1(value.mid(scheme.size()).trimmed());
}

QString ApiRequest::queryItem(const QString& name) const
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace kerplin::testservice
