#pragma once

#include "friends/FriendStore.h"

#include <QList>
#include <QPair>

namespace kerplin::test {

// A friends store that records the realtime events it is handed instead of acting on them.
class RecordingFriendStore final : public FriendStore
{
public:
    using FriendStore::FriendStore;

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
