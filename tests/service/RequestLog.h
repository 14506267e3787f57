#pragma once

#include "ApiRequest.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <memory>

namespace kerplin::testservice {

// One request as it reached the service, and how it was answered.
struct LoggedRequest
{
    QString method;
    QString path;
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;
    QString route; // "METHOD /pattern" of the route it matched, else "METHOD /path"
    QDateTime receivedAt; // by the service's clock
    int status = 0; // 0 while unanswered and when the connection was dropped
    bool dropped = false;

    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
    QJsonObject json() const; // the body as a JSON object, empty when it is none
    // `key` is "METHOD /pattern" of its route or "METHOD /concrete/path".
    bool matches(const QString& key) const;
};

// Every request in arrival order, except the control routes'.
class RequestLog
{
public:
    std::shared_ptr<LoggedRequest> append(LoggedRequest entry);
    QList<LoggedRequest> entries() const;
    QList<LoggedRequest> matching(const QString& key) const;
    int count(const QString& key) const { return static_cast<int>(matching(key).size()); }
    void clear();

private:
    QList<std::shared_ptr<LoggedRequest>> m_entries;
};

} // namespace kerplin::testservice
