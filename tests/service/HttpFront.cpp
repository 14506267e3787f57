/*
 * Bridges QHttpServer to the service's own Router: every plain request falls through to the
 * missing handler, where it is logged, matched against an injected fault, authenticated and
 * answered. The only route registered with QHttpServer is the socket path, through UpgradeRule,
 * which matches just when the hub would accept and no fault is set, so refused or faulted
 * handshakes are answered by the common path and its router entry. Each logged request is
 * completed by finish, which sets status and dropped and emits requestAnswered.
 */
#include "HttpFront.h"

#include "RealtimeHub.h"
#include "ServiceState.h"

#include <QHttpServer>
#include <QHttpServerRouterRule>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace kerplin::testservice {

namespace {
QString methodText(QHttpServerRequest::Method method)
{
    // Methods outside this list are logged and routed as "UNKNOWN".
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Connect:
        return QStringLiteral("CONNECT");
    case QHttpServerRequest::Method::Trace:
        return QStringLiteral("TRACE");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

ApiRequest copyRequest(const QHttpServerRequest& raw)
{
    // Copies the request so handlers and the log never touch QHttpServerRequest; path drops any
    // query string, which goes into query.
    ApiRequest request;
    request.method = methodText(raw.method());
    request.path = raw.url().path();
    request.query = raw.query();
    request.headers = raw.headers();
    request.body = raw.body();
    return request;
}

bool isJsonContentType(const QByteArray& value)
{
    // Compares only the media type before any parameters, ignoring case and spaces, so
    // "Application/JSON; charset=utf-8" counts as JSON.
    return value.split(';').first().trimmed().toLower() == "application/json";
}

ApiReply faultReply(const Fault& fault)
{
    // A raw body replaces the usual error JSON and is sent as plain text with the fault's status.
    if (fault.rawBody)
        return ApiReply::raw(fault.status, *fault.rawBody, "text/plain");
    return ApiReply::error(fault.status, fault.code, fault.message, fault.retryAfterSeconds);
}

// QHttpServer upgrades every WebSocket handshake whose route matches and answers the others
// through the missing handler, closing the connection after that answer. So the socket's
// route matches only handshakes that will be accepted; refusals take the common way.
class UpgradeRule final : public QHttpServerRouterRule
{
public:
    using Acceptor = std::function<bool(const QHttpServerRequest&)>;
    UpgradeRule(const QString& path, Acceptor accepts, RouterHandler handler)
        : QHttpServerRouterRule(path, std::move(handler))
        , m_accepts(std::move(accepts))
    { }

protected:
    bool matches(const QHttpServerRequest& request, QRegularExpressionMatch* match) const override
    {
        // The path must match first; only then is the acceptor asked, so other requests never
        // reach the hub's check.
        return QHttpServerRouterRule::matches(request, match) && m_accepts(request);
    }

private:
    Acceptor m_accepts;
};

QString upgradeKey()
{
    // The same key for the log entry and the fault lookup, so a fault registered for "GET" plus
    // the socket path blocks upgrades.
    return QStringLiteral("GET ") + RealtimeHub::path();
}

void write(QHttpServerResponder& responder, const ApiReply& reply)
{
    const auto status = static_cast<QHttpServerResponse::StatusCode>(reply.status);
    // A reply with no content type is sent with status alone and no body.
    QHttpServerResponse response = reply.contentType.isEmpty()
        ? QHttpServerResponse(status)
        : QHttpServerResponse(reply.contentType, reply.body, status);
    for (const auto& [name, value] : reply.headers)
        response.addHeader(name, value);
    response.write(std::move(responder));
}
} // namespace

HttpFront::HttpFront(ServiceState& state, RealtimeHub& hub, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_hub(hub)
    , m_server(std::make_unique<QHttpServer>())
{
    // All plain requests land here, since no other route is registered with QHttpServer; dispatch
    // then uses the service's own Router.
    m_server->setMissingHandler([this](const QHttpServerRequest& raw, QHttpServerResponder&& responder) {
        dispatch(raw, std::move(responder));
    });
    m_server->route<UpgradeRule>(
        RealtimeHub::path(), [this](const QHttpServerRequest& raw) { return acceptsUpgrade(raw); },
        [this](const QHttpServerRequest& raw, QHttpServerResponder&& responder) {
            upgrade(raw, std::move(responder));
        });
    // Reached only by socket-path requests UpgradeRule turned down; it answers the hub's refusal,
    // or 404 when the hub names none.
    m_router.add(QStringLiteral("GET"), RealtimeHub::path(), Access::Public,
        [this](const ApiRequest& request) { return m_hub.refusal(request).value_or(ApiReply::notFound()); });
    connect(m_server.get(), &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        // Takes every connection waiting, since one signal can stand for several.
        while (m_server->hasPendingWebSocketConnections())
            m_hub.adopt(m_server->nextPendingWebSocketConnection());
    });
}

HttpFront::~HttpFront() = default;

quint16 HttpFront::listen(quint16 port)
{
    // Binding to the loopback address keeps the service reachable from this machine only.
    return m_server->listen(QHostAddress::LocalHost, port);
}

std::shared_ptr<LoggedRequest> HttpFront::record(const ApiRequest& request, const QString& routeKey)
{
    LoggedRequest entry;
    entry.method = request.method;
    entry.path = request.path;
    entry.query = request.query;
    entry.headers = request.headers;
    entry.body = request.body;
    entry.route = routeKey;
    // The time comes from the service's clock, not the wall clock, so it follows advance and
    // setNow.
    entry.receivedAt = m_state.now();
    return m_log.append(std::move(entry));
}

void HttpFront::finish(const std::shared_ptr<LoggedRequest>& entry, int status, bool dropped)
{
    // Control requests have no log entry, so nothing is recorded or signalled for them.
    if (!entry)
        return;
    entry->status = status;
    entry->dropped = dropped;
    Q_EMIT requestAnswered(*entry);
}

void HttpFront::dispatch(const QHttpServerRequest& raw, QHttpServerResponder&& responder)
{
    const ApiRequest request = copyRequest(raw);
    const Router::Match match = m_router.match(request.method, request.path);
    // The literal method and path, used as the route key when no route matches and as a second key
    // for fault lookup.
    const QString requestKey = request.method + QLatin1Char(' ') + request.path;
    const QString routeKey = match.route ? match.route->key() : requestKey;
    std::shared_ptr<LoggedRequest> entry;
    std::optional<Fault> fault;
    // Control routes are neither logged nor subject to faults.
    if (!match.route || match.route->access != Access::Control) {
        entry = record(request, routeKey);
        fault = m_faults.take(routeKey, requestKey);
    }

    // Shared so that a held or delayed answer keeps the responder alive past this call.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    // QPointer becomes null if the socket is destroyed, which respond checks before writing.
    QPointer<QTcpSocket> socket = held->socket();
    // A hold writes nothing; the entry is finished as dropped when the client disconnects, or at
    // once if there is no socket.
    if (fault && fault->hold) {
        // The responder lives as long as the connection; nothing is ever written to it.
        if (socket)
            connect(socket, &QTcpSocket::disconnected, this, [this, entry, held] { finish(entry, 0, true); });
        else
            finish(entry, 0, true);
        return;
    }
    auto respond = [this, request, match, fault, entry, held, socket] {
        if (!socket) {
            finish(entry, 0, true); // the client went away while the answer was delayed
            return;
        }
        if (fault && fault->drop) {
            socket->abort();
            finish(entry, 0, true);
            return;
        }
        // A fault with status 0 changes only timing or the connection; the route still answers.
        const ApiReply reply = fault && fault->status != 0 ? faultReply(*fault) : answer(request, match);
        write(*held, reply);
        finish(entry, reply.status);
    };
    // With this as context, the delayed answer is dropped if HttpFront is destroyed first.
    if (fault && fault->delayMs > 0)
        QTimer::singleShot(fault->delayMs, this, respond);
    else
        respond();
}

ApiReply HttpFront::answer(ApiRequest request, const Router::Match& match)
{
    // A path known under another method answers 405 instead of 404.
    if (!match.route)
        return match.pathKnown ? ApiReply::methodNotAllowed() : ApiReply::notFound();
    const Router::Route& route = *match.route;
    // An empty body needs no content type; control routes skip the check entirely.
    if (route.access != Access::Control && !request.body.isEmpty()
        && !isJsonContentType(request.header("Content-Type")))
        return ApiReply::unsupportedMediaType();
    // The request was taken by value, so params and userId are set on this copy only.
    request.params = match.params;
    if (route.access == Access::User) {
        const auto check = m_state.tokens().checkAccess(request.bearerToken(), m_state.now());
        // An expired token gets its own reply, separate from other failed checks.
        if (check.state == TokenRegistry::AccessState::Expired)
            return ApiReply::tokenExpired();
        // A valid token is still refused if its user no longer exists in the state.
        if (check.state != TokenRegistry::AccessState::Valid || !m_state.user(check.userId))
            return ApiReply::unauthorized();
        request.userId = check.userId;
    }
    return route.handler(request);
}

bool HttpFront::acceptsUpgrade(const QHttpServerRequest& raw) const
{
    // has() only looks; the fault is taken later by dispatch, once the handshake has gone the
    // common way.
    return !m_faults.has(upgradeKey(), upgradeKey()) && !m_hub.refusal(copyRequest(raw));
}

void HttpFront::upgrade(const QHttpServerRequest& raw, QHttpServerResponder&& responder)
{
    // Writing nothing lets QHttpServer finish the handshake and hand the socket to the hub.
    const ApiRequest request = copyRequest(raw);
    // The hub gets the request and the client's port before QHttpServer completes the handshake;
    // the WebSocket itself comes later through newWebSocketConnection.
    m_hub.admit(request, responder.socket()->peerPort());
    finish(record(request, upgradeKey()), 101);
}

} // namespace kerplin::testservice
