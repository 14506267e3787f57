#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>

namespace kerplin::testservice::test {

// A plain QWebSocket client of the service's socket that keeps every frame it received.
class SocketProbe : public QObject
{
public:
    QWebSocket socket;
    QList<QJsonObject> frames;
    bool connected = false;
    bool ended = false;

    SocketProbe();
    // Opens /api/v1/ws of `base` with the token as bearer (none when empty).
    void open(const QUrl& base, const QString& token);
    void send(const QByteArray& json);
    QStringList types() const;
    // The data of the received frames of one type, in order.
    QList<QJsonObject> data(const QString& type) const;
};

} // namespace kerplin::testservice::test
