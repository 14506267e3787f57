#pragma once

#include "api/RealtimeMessage.h"
#include "base/CancelToken.h"
#include "friends/Friend.h"
#include "friends/FriendStore.h"

#include <QDateTime>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace kerplin {

// Where the friends store's list comes from and where the user's changes to it go: the
// service, or the built-in sample friends. Chosen once, and made at the end of the store's
// construction over the store and its services (createFriendSource); the store owns it, so both
// outlive it. The store keeps the published state and makes each change to it that every source
// shares; the source loads into that state and carries the change on.
class FriendSource
{
public:
    virtual ~FriendSource() = default;

    // Whether the user counts as signed in for an invite link to bring up the invite page.
    virtual bool countsAsSignedIn() const = 0;
    // The sign-in flag changed (before the flag holds the new value).
    virtual void signedInChanged(bool signedIn) = 0;
    // See FriendStore: refresh, reload, both apply.
    virtual void refresh() = 0;
    virtual QCoro::Task<> reload() = 0;
    virtual void apply(const RealtimeMessage::PresenceChanged& change, const QDateTime& now) = 0;
    virtual void apply(const RealtimeMessage::WorkStarted& start) = 0;

    // After the store began the friend's cooldown.
    virtual void squish(const QString& friendID) = 0;
    // After the store took the friend out of its list (and counted them hidden).
    virtual void hide(const QString& friendID) = 0;
    // After the store took the friend out of the hidden ones.
    virtual void unhide(const QString& friendID) = 0;
    // After the store took the friend out of its list and its together records.
    virtual void unfriend(const QString& friendID) = 0;
    // See FriendStore: loadHidden, loadTogether.
    virtual QCoro::Task<bool> loadHidden() = 0;
    virtual QCoro::Task<> loadTogether(Friend with, CancelToken cancel) = 0;
    // Joins with a code (never empty): nothing when joined, else the message to show.
    virtual QCoro::Task<std::optional<QString>> join(QString code) = 0;
    // Days of the current week spent together.
    virtual int togetherDaysThisWeek() const = 0;
};

} // namespace kerplin
