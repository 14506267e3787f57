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
#include "base/Published.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <memory>

namespace kerplin::test {

// An activity sync in virtual time over its own settings file, speaking real HTTP to the local
// test service with one signed-in user. The service's clock is kept at the client's.
struct SyncFixture
{
    static inline const QString segmentsPath = QStringLiteral("/api/v1/activity/segments");

    explicit SyncFixture(const QDateTime& start = QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC))
        : clock(start)
    {
        if (!serviceStarted)
            qWarning("the test service did not start");
        // Virtual days pass in these tests; the access token must outlive them.
        service.setAccessTokenLifetime(60 * 24 * 3600);
        service.setNow(start);
        user = service.createSignedInUser();
    }

    testservice::TestService service;
    // Before the client below is made on its address.
    bool serviceStarted = service.start();
    testservice::TestService::SignedInUser user;
    QTemporaryDir dir;
    QString settingsPath = dir.filePath(QStringLiteral("Kerplin.json"));
    DefaultsStore defaults {settingsPath};
    VirtualClock clock;
    VirtualCalendar calendar;
    VirtualScheduler scheduler {&clock};
    AppState state {defaults, clock, calendar};
    FakeSecretBackend keyring;
    TokenStore tokenStore {keyring};
    APIClient client {service.baseUrl(), tokenStore, clock};
    Published<bool> isSignedIn;
    std::unique_ptr<ActivitySync> sync;

    ActivitySync& makeSync()
    {
        sync = std::make_unique<ActivitySync>(
            ActivitySync::Services {state, client, tokenStore, scheduler, isSignedIn});
        return *sync;
    }
    // Stores the user's tokens and raises the sign-in flag of a started sync, which then
    // records and uploads at once.
    void signIn()
    {
        const auto& issued = user.tokens;
        client.store({issued.accessToken, issued.refreshToken, issued.expiresIn});
        isSignedIn = true;
    }
    ActivitySync& startRecording()
    {
        if (!sync)
            makeSync();
        sync->start();
        signIn();
        QTest::qWait(0);
        return *sync;
    }

    void setNow(const QDateTime& instant)
    {
        clock.set(instant);
        service.setNow(instant);
    }
    // One sample `seconds` after the last one (the clock moves with it).
    void sample(double idleSeconds, double seconds = 1)
    {
        clock.advance(seconds);
        sync->observe(idleSeconds, clock.now());
    }
    // One upload run with no deadline in sight (virtual time stands still).
    bool uploadNow()
    {
        service.setNow(clock.now());
        return finish(sync->flush(std::chrono::hours(1), false));
    }

    QList<testservice::LoggedRequest> uploads() const
    {
        return service.requests(QStringLiteral("POST"), segmentsPath);
    }
    // The segments of every upload, by request.
    QList<QJsonArray> uploadedBatches() const
    {
        QList<QJsonArray> batches;
        for (const auto& request : uploads())
            batches << request.json().value(QStringLiteral("segments")).toArray();
        return batches;
    }
    const testservice::ActivityLedger& ledger() const { return service.user(user.userId)->activity; }
    // The queue as stored.
    QList<PendingSegment> storedQueue() const
    {
        const auto bytes = defaults.bytesValue(ActivitySync::pendingSegmentsKey);
        return bytes ? ActivityQueue::fromJson(*bytes).value_or(QList<PendingSegment>())
                     : QList<PendingSegment>();
    }
    // Writes `entries` as the stored queue of an earlier run.
    void storeQueue(const QList<PendingSegment>& entries)
    {
        defaults.setBytes(ActivitySync::pendingSegmentsKey, ActivityQueue::toJson(entries));
    }
};

} // namespace kerplin::test
