#include "RealtimeClient.h"

#include "api/APIClient.h"
#include "api/APIRequest.h"
#include "api/RealtimeMessage.h"
#include "api/SquishAPI.h"
#include "api/TokenStore.h"
#include "base/Clock.h"
#include "base/WhileAlive.h"
#include "friends/FriendStore.h"
#include "friends/FriendsLogging.h"
#include "friends/SquishInbox.h"
#include "platform/SleepWatcher.h"

#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <optional>

namespace kerplin {

namespace {

// The frame's data read as `Data`, or none when it does not read.
template <typename Data>
std::optional<Data> dataOf(const JsonReader& frame)
{
    try {
        return RealtimeMessage::Envelope<Data>::decode(frame).data;
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace

RealtimeClient::RealtimeClient(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{ }

RealtimeClient::~RealtimeClient()
{
    m_reconnect.cancel();
    m_ping.cancel();
    m_settle.cancel();
}

QUrl RealtimeClient::socketURL(const QUrl& baseURL)
{
    APIRequestBase request;
    request.path = QStringLiteral("/api/v1/ws");
    QUrl url = request.url(baseURL);
    url.setScheme(url.scheme() == u"https" ? QStringLiteral("wss") : QStringLiteral("ws"));
    return url;
}

RealtimeClient::Ms RealtimeClient::reconnectDelay(int failures)
{
    // 2^6 s is past the cap already; larger counts must not overflow the shift.
    return std::min(Ms(1000LL << std::clamp(failures, 0, 6)), longestReconnectDelay);
}

void RealtimeClient::start()
{
    if (std::exchange(m_started, true))
        return;
    m_services.isSignedIn.subscribe(this, [this](const bool& signedIn) { signedInChanged(signedIn); },
        {.currentFirst = true, .dropRepeats = true});
    QObject::connect(&m_services.sleepWatcher, &SleepWatcher::didWake, this, &RealtimeClient::woke);
}

void RealtimeClient::signedInChanged(bool signedIn)
{
    if (!signedIn || !m_services.tokenStore.load()) {
        stop();
        return;
    }
    if (m_shouldRun)
        return;
    m_shouldRun = true;
    m_failures = 0;
    run();
}

void RealtimeClient::woke()
{
    if (!m_shouldRun)
        return;
    m_failures = 0;
    m_renewedToken.clear();
    restart();
}

void RealtimeClient::run()
{
    QTimer::singleShot(0, this, [this] { connectSocket(); });
}

QCoro::Task<> RealtimeClient::connectSocket()
{
    if (!m_shouldRun || m_socket || m_isConnecting)
        co_return;
    m_isConnecting = true;
    // A renewal has just fetched one: asking again would refresh a second time when the
    // service's tokens live shorter than a socket wants.
    QString token = std::exchange(m_renewedToken, QString());
    if (token.isEmpty()) {
        try {
            token = co_await whileAlive(this, m_services.api.accessToken(tokenValiditySeconds));
        } catch (const APIError& error) {
            qCDebug(lcRealtime).noquote() << "no token for a socket:" << error.logSummary();
            // Without usable tokens there is nothing to retry with: wait for sign-in or a wake.
            if (error.kind() != APIError::Kind::signedOut)
                scheduleReconnect();
            m_isConnecting = false;
            co_return;
        }
    }
    m_isConnecting = false;
    // Signed out, or another connect won, while the token was on its way.
    if (!m_shouldRun || m_socket)
        co_return;

    QNetworkRequest request(socketURL(m_services.api.baseURL()));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    m_settled = false;
    m_renewed = false;
    QObject::connect(socket, &QWebSocket::connected, this, [this, socket] { opened(socket); });
    // A refused handshake may report only an error; ended() takes the first of the two.
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] { ended(socket); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this, socket] { ended(socket); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
        if (socket == m_socket)
            handle(text.toUtf8());
    });
    QObject::connect(
        socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray& bytes) {
            if (socket == m_socket)
                handle(bytes);
        });
    m_opening = m_services.scheduler.after(openingTimeout, socket, [this, socket] {
        ended(socket);
        socket->abort();
    });
    socket->open(request);
}

void RealtimeClient::opened(QWebSocket* socket)
{
    if (socket != m_socket)
        return;
    m_opening.cancel();
    setConnected(true);
    m_settle = m_services.scheduler.after(settleTime, socket, [this, socket] {
        if (socket != m_socket)
            return;
        m_settled = true;
        m_failures = 0;
    });
}

void RealtimeClient::ended(QWebSocket* socket)
{
    // Sockets the client replaced or closed itself end silently.
    if (!m_socket || socket != m_socket)
        return;
    m_socket = nullptr;
    m_opening.cancel();
    m_settle.cancel();
    const bool settled = std::exchange(m_settled, false);
    socket->deleteLater();
    setConnected(false);
    if (!m_shouldRun)
        return;
    if (socket->closeCode() != tokenExpiredCloseCode) {
        scheduleReconnect();
    } else if (settled) {
        run();
    } else {
        // A token that runs out within seconds of its socket's open would run out again on the
        // next one: wait as after any failure.
        qCInfo(lcRealtime) << "the service ended a socket it had just opened as expired; waiting"
                           << reconnectDelay(m_failures).count() << "ms";
        scheduleReconnect();
    }
}

void RealtimeClient::setConnected(bool connected)
{
    if (isConnected() == connected)
        return;
    isConnected = connected;
    m_ping.cancel();
    if (!connected)
        return;
    m_ping = m_services.scheduler.every(
        pingInterval, this, [this] { send(QStringLiteral("ping"), RealtimeMessage::Empty().json()); });
    Q_EMIT socketOpened();
    m_services.friends.refresh();
}

void RealtimeClient::scheduleReconnect()
{
    if (!m_shouldRun || m_reconnect.isActive())
        return;
    const Ms delay = reconnectDelay(m_failures);
    ++m_failures;
    m_reconnect = m_services.scheduler.after(delay, this, [this] {
        m_reconnect = TimerHandle();
        connectSocket();
    });
}

void RealtimeClient::stop()
{
    m_shouldRun = false;
    m_reconnect.cancel();
    m_renewedToken.clear();
    closeSocket();
    setConnected(false);
}

void RealtimeClient::restart()
{
    m_reconnect.cancel();
    closeSocket();
    setConnected(false);
    run();
}

void RealtimeClient::closeSocket()
{
    QWebSocket* socket = m_socket;
    if (!socket)
        return;
    m_socket = nullptr;
    m_opening.cancel();
    m_settle.cancel();
    m_settled = false;
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        // Kept until the close handshake is through, so the service hears the normal close.
        QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        socket->close(QWebSocketProtocol::CloseCodeNormal);
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

QCoro::Task<bool> RealtimeClient::send(QString type, JsonWriter data)
{
    if (!isConnected() || !m_socket)
        co_return false;
    const QByteArray frame = RealtimeMessage::Outgoing {std::move(type), std::move(data)}.toJson();
    co_return m_socket->sendTextMessage(QString::fromUtf8(frame)) == frame.size();
}

void RealtimeClient::handle(const QByteArray& frame)
{
    std::optional<JsonReader> reader;
    QString type;
    try {
        reader = JsonReader::parse(frame);
        type = RealtimeMessage::Head::decode(*reader).type;
    } catch (const DecodingError&) {
        qCDebug(lcRealtime) << "ignored a frame that does not read";
        return; // not a frame of ours
    }

    if (type == u"presence.changed") {
        if (const auto change = dataOf<RealtimeMessage::PresenceChanged>(*reader))
            m_services.friends.apply(*change, m_services.clock.now());
    } else if (type == u"squish.received") {
        if (const auto squish = dataOf<RealtimeMessage::SquishReceived>(*reader)) {
            QList<SquishBatch> batches {{squish->fromFriendId, {squish->squishId}}};
            m_services.inbox.receive(std::move(batches));
        }
    } else if (type == u"squish.pending") {
        if (const auto pending = dataOf<SquishAPI::Pending>(*reader))
            m_services.inbox.receive(SquishInbox::batchesOf(*pending));
    } else if (type == u"token.expiring") {
        // One renewal per socket, and none before it settles: a service whose tokens always
        // look about to expire would otherwise draw a renewal and a new socket at every open.
        if (!m_settled || std::exchange(m_renewed, true)) {
            qCDebug(lcRealtime) << "left a token warning for the socket's own end";
            return;
        }
        renewTokenAndReconnect(m_socket);
    } else if (type == u"friend.added" || type == u"friend.removed") {
        m_services.friends.refresh();
    } else if (type == u"friend.workStarted") {
        if (const auto start = dataOf<RealtimeMessage::WorkStarted>(*reader)) {
            m_services.friends.apply(*start);
            Q_EMIT friendStartedWork(QString::number(start->friendId));
        }
    }
}

QCoro::Task<> RealtimeClient::renewTokenAndReconnect(QPointer<QWebSocket> socket)
{
    QString token;
    try {
        token = co_await whileAlive(this, m_services.api.accessToken(tokenValiditySeconds));
    } catch (const APIError& error) {
        qCDebug(lcRealtime).noquote() << "token renewal failed:" << error.logSummary();
        co_return; // the socket stays until the service closes it
    }
    // A socket that ended meanwhile was replaced by one with a token of its own.
    if (!socket || socket != m_socket)
        co_return;
    m_renewedToken = token;
    restart();
}

} // namespace kerplin
