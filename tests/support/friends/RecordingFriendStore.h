#pragma once

#include "FakeSecretBackend.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "friends/FriendSourceFactory.h"
#include "friends/FriendStore.h"

#include <QList>
#include <QPair>

namespace kerplin::test {

// What a recording store runs on: nothing of it reaches a service.
struct RecordingFriendStoreParts
{
    FakeSecretBackend keyring;
    TokenStore tokenStore {keyring};
    VirtualClock clock;
    VirtualScheduler scheduler {&clock};
    VirtualCalendar calendar;
    APIClient api {QUrl(QStringLiteral("http://127.0.0.1:9")), tokenStore, clock};
};

// A friends store that records the realtime events it is handed instead of acting on them.
class RecordingFriendStore final : private RecordingFriendStoreParts, public FriendStore
{
public:
    RecordingFriendStore(DefaultsStore& defaults, Published<bool>& isSignedIn)
        : FriendStore(
            {defaults, isSignedIn, api, scheduler, clock, calendar, {}}, createFriendSource(defaults))
    { }

    void refresh() override { ++refreshes; }
    void apply(const RealtimeMessage::PresenceChanged& change, const QDateTime& now) override
    {
        presenceChanges.append({change, now});
    }
    void apply(const RealtimeMessage::WorkStarted& start) override { workStarts.append(start); }

    int refreshes = 0;
    QList<QPair<RealtimeMessage::PresenceChanged, QDateTime>> presenceChanges;
    QList<RealtimeMessage::WorkStarted> workStarts;
};

} // namespace kerplin::test
