#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace kerplin::testservice {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A header's value, its name compared without case as HTTP wants; empty when absent.
QByteArray headerValue(const HeaderList& headers, const QByteArray& name);

// One request as a route handler sees it: copied out of the HTTP server's request, so that it
// outlives it when an answer is delayed.
struct ApiRequest
{
    QString method;
    QString path;
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;
    QHash<QString, QString> params; // the route pattern's {name} parts
    qint64 userId = 0; // set for routes that need a signed-in user

    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
    // The token of an "Authorization: Bearer ..." header; empty when there is none.
    QString bearerToken() const;
    QString queryItem(const QString& name) const;
};

} // namespace kerplin::testservice
