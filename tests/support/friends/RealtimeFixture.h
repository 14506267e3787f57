#pragma once

#include "FakeSecretBackend.h"
#include "RecordingFriendPetDirector.h"
#include "RecordingFriendStore.h"
#include "RecordingSquishInbox.h"
#include "TestService.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "core/AppState.h"
#include "core/PresenceSync.h"
#include "friends/RealtimeClient.h"
#include "platform/SleepWatcher.h"

#include <QTemporaryDir>

#include <memory>

namespace kerplin::test {

// A realtime client and a presence sync against the local test service, in virtual time: the
// scheduler moves the clock the API client judges its tokens by. The friends' side records
// what it is handed. The service's own clock stands still unless a test moves it.
struct RealtimeFixture
{
    static inline const QDateTime serviceStart {QDate(2026, 3, 4), QTime(12, 0), Qt::UTC};

    // `apiBase`: where the client looks for the service, when not the test service.
    explicit RealtimeFixture(QUrl apiBase = QUrl())
        : apiBase(std::move(apiBase))
    { }

    QUrl apiBase;
    testservice::TestService service;
    // Before the API client is made with the service's address.
    const bool serviceStarted = [this] {
        service.setNow(serviceStart);
        return service.start();
    }();
    QTemporaryDir dir;
    DefaultsStore defaults {dir.filePath(QStringLiteral("Kerplin.json"))};
    VirtualClock clock;
    VirtualScheduler scheduler {&clock};
    VirtualCalendar calendar;
    AppState state {defaults, clock, calendar};
    FakeSecretBackend keyring;
    TokenStore tokenStore {keyring};
    APIClient api {apiBase.isEmpty() ? service.baseUrl() : apiBase, tokenStore, clock};
    Published<bool> isSignedIn {false};
    SleepWatcher sleepWatcher;
    RecordingFriendStore friends {defaults, isSignedIn};
    RecordingSquishInbox inbox;
    RecordingFriendPetDirector director {state};
    // How many friends-list reloads had happened at each heartbeat the client asked for.
    QList<int> refreshesAtHeartbeat;
    RealtimeClient client {{api, tokenStore, isSignedIn, sleepWatcher, scheduler, clock, friends, inbox}};
    // As the application joins them.
    const QMetaObject::Connection visits = QObject::connect(&client, &RealtimeClient::friendStartedWork,
        [this](const QString& friendID) { director.friendStartedWork(friendID); });
    const QMetaObject::Connection heartbeats = QObject::connect(
        &client, &RealtimeClient::socketOpened, [this] { refreshesAtHeartbeat.append(friends.refreshes); });
    // Made by the tests that need it, over this client.
    std::unique_ptr<PresenceSync> presence;
    testservice::TestService::SignedInUser user;

    void makePresence()
    {
        presence = std::make_unique<PresenceSync>(PresenceSync::Services {state, api, tokenStore, isSignedIn,
            [this](QString type, JsonWriter data) { return client.send(std::move(type), std::move(data)); },
            scheduler});
        // As the application joins them: every socket that opens carries the presence first.
        QObject::connect(&client, &RealtimeClient::socketOpened, presence.get(), &PresenceSync::heartbeatNow);
    }
    // A user of the service whose tokens the API client now holds (and the keyring stores).
    void storeTokens()
    {
        user = service.createSignedInUser();
        api.store({user.tokens.accessToken, user.tokens.refreshToken, user.tokens.expiresIn});
    }
    void signIn()
    {
        storeTokens();
        isSignedIn = true;
    }
    int refreshes() const
    {
        return service.requestCount(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/refresh"));
    }
    int handshakes() const
    {
        return service.requestCount(QStringLiteral("GET"), QStringLiteral("/api/v1/ws"));
    }
    int openSockets() const { return service.openSocketCount(user.userId); }
    QString bearerOfLastHandshake() const
    {
        const auto all = service.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/ws"));
        return all.isEmpty() ? QString() : QString::fromUtf8(all.last().header("Authorization"));
    }
    // The frames of one type the user's sockets sent, in order.
    QList<QJsonObject> framesFromUser(const QString& type) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& frame : service.framesFrom(user.userId)) {
            if (frame.value(QStringLiteral("type")).toString() == type)
                found.append(frame);
        }
        return found;
    }
    // The delays of the reconnects asked for, without the sockets' opening timeouts and pings.
    QList<qint64> reconnectDelays() const
    {
        QList<qint64> delays;
        for (const auto delay : scheduler.requestedDelays()) {
            if (delay != RealtimeClient::openingTimeout && delay != RealtimeClient::pingInterval
                && delay != RealtimeClient::settleTime && delay != PresenceSync::heartbeatInterval)
                delays.append(delay.count());
        }
        return delays;
    }
};

} // namespace kerplin::test
