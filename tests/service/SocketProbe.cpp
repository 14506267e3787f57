/*
 * Test-side WebSocket client: the constructor wires the socket's signals into the public flags and
 * the frame list, open() starts the handshake, and types() and data() read back what arrived. A
 * test opens, waits on the flags, then inspects the frames.
 */
#include "SocketProbe.h"

#include <QJsonDocument>
#include <QNetworkRequest>

namespace kerplin::testservice::test {

SocketProbe::SocketProbe()
{
    connect(&socket, &QWebSocket::connected, this, [this] { connected = true; });
    connect(&socket, &QWebSocket::disconnected, this, [this] { ended = true; });
    // Text and binary frames are both parsed as JSON. A frame that is not a JSON object still
    // takes its place in order, as an empty object whose type reads as empty.
    connect(&socket, &QWebSocket::textMessageReceived, this,
        [this](const QString& text) { frames.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
    connect(&socket, &QWebSocket::binaryMessageReceived, this,
        [this](const QByteArray& bytes) { frames.append(QJsonDocument::fromJson(bytes).object()); });
}

void SocketProbe::open(const QUrl& base, const QString& token)
{
    QUrl url = base;
    // Only the scheme and path are replaced, so the host and port of base are kept.
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/api/v1/ws"));
    QNetworkRequest request(url);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    socket.open(request);
}

void SocketProbe::send(const QByteArray& json)
{
    socket.sendTextMessage(QString::fromUtf8(json));
}

QStringList SocketProbe::types() const
{
    QStringList list;
    for (const QJsonObject& frame : frames)
        list.append(frame.value(QStringLiteral("type")).toString());
    return list;
}

QList<QJsonObject> SocketProbe::data(const QString& type) const
{
    QList<QJsonObject> list;
    for (const QJsonObject& frame : frames) {
        if (frame.value(QStringLiteral("type")).toString() == type)
            list.append(frame.value(QStringLiteral("data")).toObject());
    }
    return list;
}

} // namespace kerplin::testservice::test
