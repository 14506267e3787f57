#pragma once

#include "FaultTable.h"
#include "RequestLog.h"
#include "Router.h"

#include <QObject>

#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

namespace kerplin::testservice {

class RealtimeHub;
class ServiceState;

// The HTTP side: takes every request off QHttpServer, logs it, applies an injected fault,
// checks the bearer token of user routes and hands it to its route. A WebSocket handshake that
// will be accepted is upgraded and handed to the realtime hub; any other request for the
// socket's path takes the common way and gets its refusal.
class HttpFront : public QObject
{
    Q_OBJECT
public:
    HttpFront(ServiceState& state, RealtimeHub& hub, QObject* parent = nullptr);
    ~HttpFront() override;

    // Listens on 127.0.0.1 only; port 0 takes a free one. Answers the port, 0 on failure.
    quint16 listen(quint16 port);

    Router& router() { return m_router; }
    FaultTable& faults() { return m_faults; }
    RequestLog& log() { return m_log; }

Q_SIGNALS:
    void requestAnswered(const kerplin::testservice::LoggedRequest& request);

private:
    void dispatch(const QHttpServerRequest& raw, QHttpServerResponder&& responder);
    bool acceptsUpgrade(const QHttpServerRequest& raw) const;
    void upgrade(const QHttpServerRequest& raw, QHttpServerResponder&& responder);
    ApiReply answer(ApiRequest request, const Router::Match& match);
    std::shared_ptr<LoggedRequest> record(const ApiRequest& request, const QString& routeKey);
    void finish(const std::shared_ptr<LoggedRequest>& entry, int status, bool dropped = false);

    ServiceState& m_state;
    RealtimeHub& m_hub;
    std::unique_ptr<QHttpServer> m_server;
    Router m_router;
    FaultTable m_faults;
    RequestLog m_log;
};

} // namespace kerplin::testservice
