#pragma once

#include "ApiReply.h"
#include "ApiRequest.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class QWebSocket;

namespace kerplin::testservice {

class ServiceState;

// The users' open sockets at "/api/v1/ws". A socket opens only with a valid bearer token and
// lives as long as that token: "token.expiring" goes out shortly before it runs out, and the
// socket is closed with 4001 once it has. Frames are JSON {"type", "data"}; the service takes
// "ping" and "presence.update" and keeps every frame it received for tests to read.
class RealtimeHub : public QObject
{
    Q_OBJECT
public:
    static constexpr int tokenExpiredCloseCode = 4001;

    explicit RealtimeHub(ServiceState& state, QObject* parent = nullptr);
    ~RealtimeHub() override;

    static QString path() { return QStringLiteral("/api/v1/ws"); }

    // Why an opening handshake is refused (a missing, unknown or expired token), or none when
    // the socket may open.
    std::optional<ApiReply> refusal(const ApiRequest& request) const;
    // Remembers whose accepted handshake came from `peerPort`, for `adopt`.
    void admit(const ApiRequest& request, quint16 peerPort);
    // A socket whose handshake is done.
    void adopt(std::unique_ptr<QWebSocket> socket);
    // Frames that each new socket of a user receives first, only that socket.
    void setGreeting(std::function<QList<QJsonObject>(qint64 userId)> greeting);

    int openCount(qint64 userId) const;
    // Each answers how many of the user's sockets it reached.
    int send(qint64 userId, const QJsonObject& frame);
    int sendRaw(qint64 userId, const QByteArray& payload, bool binary);
    int close(qint64 userId, int code, const QString& reason);
    QList<QJsonObject> received(qint64 userId) const;

    // Warns or closes sockets whose tokens run out by the service's clock.
    void checkTokens();

Q_SIGNALS:
    void opened(qint64 userId);
    void closed(qint64 userId, int code);
    void frameReceived(qint64 userId, const QJsonObject& frame);

private:
    struct Admission
    {
        qint64 userId = 0;
        QDateTime expiresAt;
    };
    struct Connection
    {
        QWebSocket* socket = nullptr;
        qint64 userId = 0;
        QDateTime expiresAt;
        bool warned = false;
        bool closing = false;
    };

    void receive(QWebSocket* socket, const QByteArray& payload);
    void forget(QWebSocket* socket);
    Connection* find(QWebSocket* socket);
    static void sendFrame(QWebSocket* socket, const QJsonObject& frame);

    ServiceState& m_state;
    QHash<quint16, Admission> m_admitted;
    std::list<Connection> m_connections;
    QHash<qint64, QList<QJsonObject>> m_received;
    QTimer m_ticker;
    std::function<QList<QJsonObject>(qint64)> m_greeting;
};

} // namespace kerplin::testservice
