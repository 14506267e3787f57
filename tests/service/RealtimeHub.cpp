/*
 * Holds the users' WebSocket connections and ties each one to the lifetime of the token it opened
 * with. A handshake goes through refusal, then admit, which stores the token's user and expiry
 * keyed by the peer port. adopt then takes the finished socket, matches it by that port and adds a
 * Connection. Incoming frames are parsed and kept per user, and presence updates go to
 * ServiceState. checkTokens runs on each clock change, each second and after each adopt, and warns
 * and then closes connections by their expiry.
 */
#include "RealtimeHub.h"

#include "Heartbeat.h"
#include "ServiceState.h"

#include <QJsonDocument>
#include <QWebSocket>

namespace kerplin::testservice {

RealtimeHub::RealtimeHub(ServiceState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
    // Following the service clock lets tests that advance it see warnings and closes at once,
    // without waiting for the ticker.
    connect(&state.clock(), &ServiceClock::changed, this, &RealtimeHub::checkTokens);
    // While the clock follows the wall clock, tokens also run out on their own.
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &RealtimeHub::checkTokens);
    m_ticker.start();
}

RealtimeHub::~RealtimeHub()
{
    // Disconnecting first keeps abort from calling forget while the list is being walked. delete
    // also takes the socket out of the hub's children, so the QObject destructor does not delete
    // it a second time.
    for (Connection& c : m_connections) {
        c.socket->disconnect(this);
        c.socket->abort();
        delete c.socket;
    }
}

std::optional<ApiReply> RealtimeHub::refusal(const ApiRequest& request) const
{
    // Checks run in order: method, then the Upgrade header compared in lower case, then the token.
    // So a POST with a valid token still answers method not allowed.
    if (request.method != QLatin1String("GET"))
        return ApiReply::methodNotAllowed();
    if (request.header("Upgrade").toLower() != "websocket")
        return ApiReply::error(
            426, QStringLiteral("UPGRADE_REQUIRED"), QStringLiteral("WebSocket으로 연결해 주세요"));
    // An expired token gets its own reply; a missing or unknown token falls through to the plain
    // unauthorized reply.
    const auto check = m_state.tokens().checkAccess(request.bearerToken(), m_state.now());
    if (check.state == TokenRegistry::AccessState::Expired)
        return ApiReply::tokenExpired();
    if (check.state != TokenRegistry::AccessState::Valid)
        return ApiReply::unauthorized();
    return std::nullopt;
}

void RealtimeHub::admit(const ApiRequest& request, quint16 peerPort)
{
    // The token is checked again here, and the admission keeps the user and expiry it had at
    // handshake time. A second handshake from the same port replaces the first.
    const auto check = m_state.tokens().checkAccess(request.bearerToken(), m_state.now());
    m_admitted.insert(peerPort, Admission {check.userId, check.expiresAt});
}

void RealtimeHub::adopt(std::unique_ptr<QWebSocket> owned)
{
    QWebSocket* socket = owned.release();
    socket->setParent(this);
    // take removes the admission, so it is used once. A port with none gives a default Admission
    // whose userId 0 marks a socket that was never admitted, and that socket is dropped.
    const auto admission = m_admitted.take(socket->peerPort());
    if (admission.userId == 0) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_connections.push_back(Connection {socket, admission.userId, admission.expiresAt});
    connect(socket, &QWebSocket::textMessageReceived, this,
        [this, socket](const QString& text) { receive(socket, text.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
        [this, socket](const QByteArray& data) { receive(socket, data); });
    // Queued: a close started while walking the connections must not remove one under the walk.
    connect(
        socket, &QWebSocket::disconnected, this, [this, socket] { forget(socket); }, Qt::QueuedConnection);
    // Greeting frames go only to this socket and before opened is emitted, so they come ahead of
    // anything sent in reaction to the signal.
    if (m_greeting) {
        for (const QJsonObject& frame : m_greeting(admission.userId))
            sendFrame(socket, frame);
    }
    Q_EMIT opened(admission.userId);
    // Running now warns at once about a token already inside the lead, and closes a socket whose
    // token ran out between admit and adopt.
    checkTokens();
}

void RealtimeHub::setGreeting(std::function<QList<QJsonObject>(qint64 userId)> greeting)
{
    m_greeting = std::move(greeting);
}

RealtimeHub::Connection* RealtimeHub::find(QWebSocket* socket)
{
    for (Connection& c : m_connections) {
        if (c.socket == socket)
            return &c;
    }
    return nullptr;
}

void RealtimeHub::forget(QWebSocket* socket)
{
    // A socket with no entry, such as a second disconnected delivery, is ignored.
    const Connection* c = find(socket);
    if (!c)
        return;
    const qint64 userId = c->userId;
    m_connections.remove_if([socket](const Connection& each) { return each.socket == socket; });
    // deleteLater, because this runs from the socket's own signal; the socket is still alive for
    // closeCode in the emit below.
    socket->deleteLater();
    Q_EMIT closed(userId, socket->closeCode());
}

void RealtimeHub::receive(QWebSocket* socket, const QByteArray& payload)
{
    const Connection* c = find(socket);
    // Text and binary frames are handled alike. A payload that is not a JSON object, or one from
    // an unknown socket, is dropped without being kept.
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!c || !doc.isObject())
        return;
    const qint64 userId = c->userId;
    const QJsonObject frame = doc.object();
    m_received[userId].append(frame);
    if (frame.value(QStringLiteral("type")).toString() == QLatin1String("presence.update")) {
        // The nested reader names errors "data.<key>". An update that Heartbeat::read rejects is
        // still kept in m_received but is not applied.
        InputReader input(frame.value(QStringLiteral("data")), QStringLiteral("data"));
        if (const auto heartbeat = Heartbeat::read(input))
            m_state.reportPresence(userId, heartbeat->status, heartbeat->icon);
    }
    Q_EMIT frameReceived(userId, frame);
}

void RealtimeHub::sendFrame(QWebSocket* socket, const QJsonObject& frame)
{
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

int RealtimeHub::openCount(qint64 userId) const
{
    int n = 0;
    for (const Connection& c : m_connections) {
        // Connections being closed no longer count, though they stay in the list until the queued
        // disconnected reaches forget.
        if (c.userId == userId && !c.closing)
            ++n;
    }
    return n;
}

int RealtimeHub::send(qint64 userId, const QJsonObject& frame)
{
    // Sent as compact JSON in a text message; the answer counts the sockets reached, e.g. 2 for a
    // user with two open connections.
    return sendRaw(userId, QJsonDocument(frame).toJson(QJsonDocument::Compact), false);
}

int RealtimeHub::sendRaw(qint64 userId, const QByteArray& payload, bool binary)
{
    int n = 0;
    for (const Connection& c : m_connections) {
        if (c.userId != userId || c.closing)
            continue;
        if (binary)
            c.socket->sendBinaryMessage(payload);
        else
            c.socket->sendTextMessage(QString::fromUtf8(payload));
        ++n;
    }
    return n;
}

int RealtimeHub::close(qint64 userId, int code, const QString& reason)
{
    int n = 0;
    for (Connection& c : m_connections) {
        if (c.userId != userId || c.closing)
            continue;
        // Set before close so the same connection is not closed twice, and so sends and
        // checkTokens skip it from now on.
        c.closing = true;
        c.socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
        ++n;
    }
    return n;
}

QList<QJsonObject> RealtimeHub::received(qint64 userId) const
{
    return m_received.value(userId);
}

void RealtimeHub::checkTokens()
{
    const QDateTime now = m_state.now();
    // lead is in seconds and compared with secsTo. With 300 s tokens and a lead of 60, the warning
    // goes out at 240 s and the close at 300 s.
    const qint64 lead = m_state.tokenExpiringLead();
    for (Connection& c : m_connections) {
        if (c.closing)
            continue;
        // Expiry is checked first, so a connection that reaches both at once is closed without a
        // warning; warned limits the warning to one per connection.
        if (now >= c.expiresAt) {
            c.closing = true;
            c.socket->close(static_cast<QWebSocketProtocol::CloseCode>(tokenExpiredCloseCode),
                QStringLiteral("token expired"));
        } else if (!c.warned && now.secsTo(c.expiresAt) <= lead) {
            c.warned = true;
            sendFrame(c.socket,
                QJsonObject {{QStringLiteral("type"), QStringLiteral("token.expiring")},
                    {QStringLiteral("data"), QJsonObject {}}});
        }
    }
}

} // namespace kerplin::testservice
