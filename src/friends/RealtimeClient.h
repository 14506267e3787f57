#pragma once

#include "api/JsonWriter.h"
#include "base/Published.h"
#include "base/Scheduler.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>

class QWebSocket;

namespace kerplin {

class APIClient;
class Clock;
class FriendStore;
class SleepWatcher;
class SquishInbox;
class TokenStore;

// Holds one socket to the service at /api/v1/ws while the user is signed in with stored tokens,
// and hands the friends' events it pushes to the friends store and the squish inbox, and
// announces friends starting work. Other services send their own frames through send(); while the
// socket is open the friends list and the squish inbox stop polling over HTTP.
//
// The connection heals itself: it opens with a fresh bearer token, sends a ping every 20 s,
// reopens after a failure after 1, 2, 4, ... s (at most 60 s; the count starts over when a
// socket has stayed open for a while, when the client starts running and when the computer
// wakes), reopens at once when the service closes a settled socket with 4001 (token expired)
// or says a settled socket's token is about to expire, and stays quiet when there is no usable
// token until the sign-in flag changes or the computer wakes. A service that closes or warns
// every socket right after it opens therefore meets the back-off, never a tight loop. Main
// thread only.
class RealtimeClient final : public QObject
{
    Q_OBJECT
public:
    using Ms = std::chrono::milliseconds;

    static constexpr Ms pingInterval {20'000};
    // A socket that has not opened by then is given up and counts as a failure.
    static constexpr Ms openingTimeout {60'000};
    static constexpr Ms longestReconnectDelay {60'000};
    // Every socket opens with an access token good for at least this long.
    static constexpr double tokenValiditySeconds = 90;
    // The service's close code for an expired token; reconnects at once from a settled socket.
    static constexpr int tokenExpiredCloseCode = 4001;
    // A socket open this long is settled: it starts the failure count over, and only then does
    // a 4001 or a "token.expiring" earn an immediate new socket. Earlier, the token it opened
    // with was as fresh as the service hands out, so a new one could not do better.
    static constexpr Ms settleTime {10'000};

    // What a client works with; the application gives its own (see AppServices).
    struct Services
    {
        APIClient& api;
        TokenStore& tokenStore;
        Published<bool>& isSignedIn;
        SleepWatcher& sleepWatcher;
        Scheduler& scheduler;
        Clock& clock;
        FriendStore& friends;
        SquishInbox& inbox;
    };

    explicit RealtimeClient(Services services, QObject* parent = nullptr);
    ~RealtimeClient() override;

    // The base URL's /api/v1/ws, as "wss" for an "https" base and "ws" for any other.
    static QUrl socketURL(const QUrl& baseURL);
    // The wait before a reconnect after `failures` earlier ones since the count started over.
    static Ms reconnectDelay(int failures);

    // True from the moment the current socket reports it is open until it ends.
    Published<bool> isConnected {false};

    // Follows the sign-in flag (its current value at once) and the computer's wakes. Runs once.
    void start();
    // Sends one frame {"type": type, "data": data} as text over the open socket. True when it was
    // handed to the socket, false in every other case (no socket open, say); never waits for
    // the service.
    QCoro::Task<bool> send(QString type, JsonWriter data);

Q_SIGNALS:
    // A socket has opened: the presence sync reports at once, before the friends list reloads.
    void socketOpened();
    // A friend (id in decimal) started working; the friends' pets director may bring its pet in.
    void friendStartedWork(const QString& friendID);

private:
    void signedInChanged(bool signedIn);
    void woke();
    // Connects in a task of its own.
    void run();
    QCoro::Task<> connectSocket();
    void opened(QWebSocket* socket);
    void ended(QWebSocket* socket);
    void setConnected(bool connected);
    void scheduleReconnect();
    void stop();
    void restart();
    // Takes the current socket away and closes it normally; its end then goes unnoticed.
    void closeSocket();
    void handle(const QByteArray& frame);
    QCoro::Task<> renewTokenAndReconnect(QPointer<QWebSocket> socket);

    Services m_services;
    QPointer<QWebSocket> m_socket;
    bool m_started = false;
    // Meant to hold a connection: signed in with stored tokens.
    bool m_shouldRun = false;
    // A connect waits for its access token.
    bool m_isConnecting = false;
    // Reconnects scheduled since the count last started over.
    int m_failures = 0;
    TimerHandle m_reconnect;
    // Gives up on the current socket if it does not open in time.
    TimerHandle m_opening;
    TimerHandle m_ping;
    // Marks the current socket settled once it has been open for settleTime.
    TimerHandle m_settle;
    bool m_settled = false;
    // The current socket has asked for a renewal already: one per socket.
    bool m_renewed = false;
    // The token a renewal fetched, for the socket that replaces the warned one.
    QString m_renewedToken;
};

} // namespace kerplin
