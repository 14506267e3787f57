#pragma once

#include "Fault.h"
#include "RequestLog.h"
#include "ServiceState.h"

#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <memory>

namespace kerplin::testservice {

class FriendEvents;
class HttpFront;
class RealtimeHub;

// A stand-in for the Kerplin service on 127.0.0.1, for tests and for running the app by hand.
// Tests make one, `start()` it on a free port and point the client at `baseUrl()`; everything
// they need to arrange or inspect is a call here (the "control" side). The executable
// kerplin-test-service also opens the same control over HTTP (`enableHttpControl`).
class TestService : public QObject
{
    Q_OBJECT
public:
    struct SignedInUser
    {
        qint64 userId = 0;
        IssuedTokens tokens;
    };

    explicit TestService(QObject* parent = nullptr);
    ~TestService() override;

    // Listens on 127.0.0.1 only; port 0 takes a free one.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    QUrl baseUrl() const; // http://127.0.0.1:<port>
    // Adds the control routes under /_control/ (see ControlRoutes.h).
    void enableHttpControl();

    ServiceState& state() { return *m_state; }

    // Accounts and tokens, without the browser.
    qint64 createUser(const ServiceState::NewUser& newUser = {});
    IssuedTokens issueTokens(qint64 userId);
    SignedInUser createSignedInUser(const ServiceState::NewUser& newUser = {});
    void revokeTokens(qint64 userId);
    const ServiceUser* user(qint64 userId) const;
    void setAccessTokenLifetime(qint64 seconds);
    void setTokenExpiringLead(qint64 seconds);
    // The account the browser page signs in; none makes a new account each time.
    void setSignInUser(std::optional<qint64> userId);

    // The service's clock: it follows the wall clock until set, then moves only when told.
    QDateTime now() const;
    void setNow(const QDateTime& instant);
    void advance(qint64 seconds);

    // Friends and their doings, as if their own apps were running.
    bool makeFriends(qint64 a, qint64 b);
    // Reports the user WORKING (friends hear "presence.changed" and "friend.workStarted").
    void startWorking(qint64 userId);
    // Reports the user `status`; the stretch that ends is kept as the user's activity.
    void stopWorking(qint64 userId, const QString& status = QStringLiteral("RESTING"));
    // A squish from `from` to the friend `to`, under the same cooldown as the app's squishes.
    ServiceState::SquishOutcome sendSquish(qint64 from, qint64 to);
    // How long a sender waits between two squishes to the same friend (10 s at first).
    void setSquishCooldown(qint64 seconds);

    // Uploads of these segment ids are answered as rejected with `reason`.
    void rejectSegments(
        const QStringList& clientSegmentIds, const QString& reason = QStringLiteral("REJECTED"));
    // Refuses a whole upload holding a segment whose end is not after its start (400
    // "INVALID_INPUT"), as a strict service may.
    void setRefusesFlatSegments(bool refuse);

    // `path` is a route pattern ("/api/v1/friends/{id}") or a concrete path.
    void injectFault(const QString& method, const QString& path, const Fault& fault);
    void clearFaults();

    QList<LoggedRequest> requests() const;
    QList<LoggedRequest> requests(const QString& method, const QString& path) const;
    int requestCount(const QString& method, const QString& path) const;
    void clearRequests();

    // The user's open sockets; each call answers how many sockets it reached.
    int openSocketCount(qint64 userId) const;
    int pushFrame(qint64 userId, const QString& type, const QJsonValue& data = QJsonObject());
    int pushRaw(qint64 userId, const QByteArray& payload, bool binary = false);
    int closeSockets(qint64 userId, int code, const QString& reason = QString());
    // Every JSON frame the user's sockets sent, in order.
    QList<QJsonObject> framesFrom(qint64 userId) const;

Q_SIGNALS:
    void requestAnswered(const kerplin::testservice::LoggedRequest& request);
    void socketOpened(qint64 userId);
    void socketClosed(qint64 userId, int code);
    void frameReceived(qint64 userId, const QJsonObject& frame);

private:
    std::unique_ptr<ServiceState> m_state;
    std::unique_ptr<RealtimeHub> m_hub;
    std::unique_ptr<FriendEvents> m_events;
    std::unique_ptr<HttpFront> m_front;
    quint16 m_port = 0;
    bool m_httpControl = false;
};

} // namespace kerplin::testservice
