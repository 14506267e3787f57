/*
 * Test double of the service: the constructor builds the state, then the realtime hub, friend
 * events and HTTP front, each holding references to what came before. It installs every route
 * group on the front's router and forwards the front's and hub's signals. The remaining methods
 * are the control side, each delegating to the state, the front's fault table and request log, or
 * the hub. HTTP routes and control calls share one ServiceState, so whatever a test arranges here
 * is what the routes answer from.
 */
#include "TestService.h"

#include "ActivityRoutes.h"
#include "AuthRoutes.h"
#include "ControlRoutes.h"
#include "FriendEvents.h"
#include "FriendRoutes.h"
#include "HttpFront.h"
#include "InviteRoutes.h"
#include "MateRoutes.h"
#include "MeRoutes.h"
#include "PresenceRoutes.h"
#include "RealtimeHub.h"
#include "SquishRoutes.h"
#include "TogetherRoutes.h"

#include <QLoggingCategory>

namespace kerplin::testservice {

namespace {
// The filter that was installed before quietHttpServer, kept so it can still run.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// QHttpServer warns about every WebSocket handshake it does not upgrade; refusing handshakes
// is part of this service's job, so those warnings are noise.
void quietHttpServer(QLoggingCategory* category)
{
    // The earlier filter runs first so its settings stand; then only warnings of the qt.httpserver
    // category are switched off.
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.httpserver") == 0)
        category->setEnabled(QtWarningMsg, false);
}
} // namespace

TestService::TestService(QObject* parent)
    : QObject(parent)
    , m_state(std::make_unique<ServiceState>())
    , m_hub(std::make_unique<RealtimeHub>(*m_state))
    , m_events(std::make_unique<FriendEvents>(*m_state, *m_hub))
    , m_front(std::make_unique<HttpFront>(*m_state, *m_hub))
{
    // A function-local static runs once per process, however many services are made. Installing
    // the filter twice would make previousFilter point at quietHttpServer itself, which would then
    // call itself without end. The filter stays installed after the service is gone.
    static const bool quiet = [] {
        previousFilter = QLoggingCategory::installFilter(quietHttpServer);
        return true;
    }();
    Q_UNUSED(quiet);
    Router& router = m_front->router();
    AuthRoutes::install(router, *m_state);
    MeRoutes::install(router, *m_state);
    ActivityRoutes::install(router, *m_state);
    PresenceRoutes::install(router, *m_state);
    FriendRoutes::install(router, *m_state);
    InviteRoutes::install(router, *m_state);
    SquishRoutes::install(router, *m_state);
    TogetherRoutes::install(router, *m_state);
    MateRoutes::install(router, *m_state);

    connect(m_front.get(), &HttpFront::requestAnswered, this, &TestService::requestAnswered);
    connect(m_hub.get(), &RealtimeHub::opened, this, &TestService::socketOpened);
    connect(m_hub.get(), &RealtimeHub::closed, this, &TestService::socketClosed);
    connect(m_hub.get(), &RealtimeHub::frameReceived, this, &TestService::frameReceived);
}

TestService::~TestService()
{
    // The HTTP server goes first, so no request reaches a half-destroyed service.
    m_front.reset();
    // The state is declared first, so it is destroyed last, after these resets, and outlives
    // everything holding a reference to it.
    m_hub.reset();
    m_events.reset();
}

bool TestService::start(quint16 port)
{
    // listen() answers the bound port, or 0 on failure; the site URL is set from that port either
    // way.
    m_port = m_front->listen(port);
    m_state->setSiteUrl(baseUrl().toString());
    return m_port != 0;
}

QUrl TestService::baseUrl() const
{
    // Before start() the port here is 0.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void TestService::enableHttpControl()
{
    // Second calls return here, so the control routes are added to the router only once.
    if (m_httpControl)
        return;
    m_httpControl = true;
    ControlRoutes::install(m_front->router(), *this);
}

qint64 TestService::createUser(const ServiceState::NewUser& newUser)
{
    return m_state->addUser(newUser).id;
}

IssuedTokens TestService::issueTokens(qint64 userId)
{
    return m_state->issueTokens(userId);
}

TestService::SignedInUser TestService::createSignedInUser(const ServiceState::NewUser& newUser)
{
    const qint64 id = createUser(newUser);
    return SignedInUser {id, issueTokens(id)};
}

void TestService::revokeTokens(qint64 userId)
{
    m_state->tokens().revokeUser(userId);
}

const ServiceUser* TestService::user(qint64 userId) const
{
    return m_state->user(userId);
}

void TestService::setAccessTokenLifetime(qint64 seconds)
{
    m_state->setAccessTokenLifetime(seconds);
}

void TestService::setTokenExpiringLead(qint64 seconds)
{
    m_state->setTokenExpiringLead(seconds);
}

void TestService::setSignInUser(std::optional<qint64> userId)
{
    m_state->setSignInUser(userId);
}

QDateTime TestService::now() const
{
    return m_state->now();
}

void TestService::setNow(const QDateTime& instant)
{
    m_state->clock().set(instant);
}

void TestService::advance(qint64 seconds)
{
    m_state->clock().advance(seconds);
}

bool TestService::makeFriends(qint64 a, qint64 b)
{
    return m_state->befriend(a, b);
}

void TestService::startWorking(qint64 userId)
{
    m_state->startWorking(userId);
}

void TestService::stopWorking(qint64 userId, const QString& status)
{
    m_state->stopWorking(userId, status);
}

ServiceState::SquishOutcome TestService::sendSquish(qint64 from, qint64 to)
{
    return m_state->sendSquish(from, to);
}

void TestService::setSquishCooldown(qint64 seconds)
{
    m_state->setSquishCooldown(seconds);
}

void TestService::rejectSegments(const QStringList& clientSegmentIds, const QString& reason)
{
    // Each id is marked separately; an empty list changes nothing.
    for (const QString& id : clientSegmentIds)
        m_state->rejectSegment(id, reason);
}

void TestService::setRefusesFlatSegments(bool refuse)
{
    m_state->setRefusesFlatSegments(refuse);
}

void TestService::injectFault(const QString& method, const QString& path, const Fault& fault)
{
    // Faults, like the request log, are keyed by "METHOD path" with one space, so injectFault and
    // requests() take the same pair.
    m_front->faults().add(method + QLatin1Char(' ') + path, fault);
}

void TestService::clearFaults()
{
    m_front->faults().clear();
}

QList<LoggedRequest> TestService::requests() const
{
    return m_front->log().entries();
}

QList<LoggedRequest> TestService::requests(const QString& method, const QString& path) const
{
    return m_front->log().matching(method + QLatin1Char(' ') + path);
}

int TestService::requestCount(const QString& method, const QString& path) const
{
    return m_front->log().count(method + QLatin1Char(' ') + path);
}

void TestService::clearRequests()
{
    m_front->log().clear();
}

int TestService::openSocketCount(qint64 userId) const
{
    return m_hub->openCount(userId);
}

int TestService::pushFrame(qint64 userId, const QString& type, const QJsonValue& data)
{
    // Frames go out as {"type": type, "data": data}, the shape SocketProbe reads back.
    return m_hub->send(userId, QJsonObject {{QStringLiteral("type"), type}, {QStringLiteral("data"), data}});
}

int TestService::pushRaw(qint64 userId, const QByteArray& payload, bool binary)
{
    return m_hub->sendRaw(userId, payload, binary);
}

int TestService::closeSockets(qint64 userId, int code, const QString& reason)
{
    return m_hub->close(userId, code, reason);
}

QList<QJsonObject> TestService::framesFrom(qint64 userId) const
{
    return m_hub->received(userId);
}

} // namespace kerplin::testservice
