#pragma once

#include "FakeSecretBackend.h"
#include "TaskDone.h"
#include "TestService.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"
#include "friends/SampleFriends.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kerplin::test {

// A friends store against the local test service, polling in virtual time. The service's clock
// and the store's start at the same instant; the user is signed in by signIn().
struct FriendStoreFixture
{
    static inline const QDateTime start {QDate(2026, 3, 4), QTime(12, 0), Qt::UTC};
    static inline const QString listRoute = QStringLiteral("/api/v1/friends");
    static inline const QString mateRoute = QStringLiteral("/api/v1/me/today/mate");

    testservice::TestService service;
    const bool serviceStarted = [this] {
        service.setNow(start);
        return service.start();
    }();
    QTemporaryDir dir;
    DefaultsStore defaults {dir.filePath(QStringLiteral("Kerplin.json"))};
    VirtualClock clock {start};
    VirtualScheduler scheduler {&clock};
    VirtualCalendar calendar;
    FakeSecretBackend keyring;
    TokenStore tokenStore {keyring};
    APIClient api {service.baseUrl(), tokenStore, clock};
    Published<bool> isSignedIn {false};
    Published<bool> isConnected {false};
    std::unique_ptr<FriendStore> store;
    qint64 me = 0;

    FriendStore& makeStore()
    {
        store = std::make_unique<FriendStore>(FriendStore::Services {defaults, isSignedIn, api, scheduler,
                                                  clock, calendar, [this] { return isConnected(); }},
            createFriendSource(defaults));
        return *store;
    }
    // A new account on the service whose tokens the client now holds; the flag turns on.
    void signIn(const QString& nickname = QStringLiteral("나"))
    {
        const auto user = service.createSignedInUser({nickname});
        me = user.userId;
        api.store({user.tokens.accessToken, user.tokens.refreshToken, user.tokens.expiresIn});
        isSignedIn = true;
    }
    // A friend of the user's on the service.
    qint64 addFriend(const QString& nickname, const QString& petKind = QStringLiteral("CHOCO"))
    {
        const qint64 id = service.createUser({nickname, petKind});
        service.makeFriends(me, id);
        return id;
    }
    int count(const QString& method, const QString& path) const { return service.requestCount(method, path); }
    int listLoads() const { return count(QStringLiteral("GET"), listRoute); }
    int mateLoads() const { return count(QStringLiteral("GET"), mateRoute); }
    // Every request the service has answered or dropped (none still waiting).
    bool allAnswered() const
    {
        for (const auto& request : service.requests()) {
            if (request.status == 0 && !request.dropped)
                return false;
        }
        return true;
    }
    // Waits until the service has answered every request and no new one has come for a few
    // turns of the event loop, so the store's own deferred work and the answers have run.
    bool settle()
    {
        QElapsedTimer waited;
        waited.start();
        qsizetype seen = -1;
        int quiet = 0;
        while (quiet < 4) {
            if (waited.elapsed() > 15000)
                return false;
            QTest::qWait(15);
            const qsizetype now = service.requests().size();
            quiet = allAnswered() && now == seen ? quiet + 1 : 0;
            seen = now;
        }
        return true;
    }
    QStringList names() const
    {
        QStringList list;
        for (const Friend& f : store->friends())
            list << f.name;
        return list;
    }
    static void post(const QString& name) { NotificationCenter::shared().post(name); }
};

} // namespace kerplin::test
