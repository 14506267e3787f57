#pragma once

#include "api/RealtimeMessage.h"
#include "base/CancelToken.h"
#include "base/Published.h"
#include "base/Scheduler.h"
#include "friends/Friend.h"
#include "friends/SquishCooldowns.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace kerplin {

class APIClient;
class Clock;
class DefaultsStore;
class FriendSource;
class UserCalendar;

// Everything the application knows about the user's friends: the visible friends with their
// presence, the hidden ones, the days spent working together, today's mate, the squish
// cooldowns, and the invite codes (the user's own, and one that arrived through a
// kerplin://invite/<code> link and waits for the invite page).
//
// The list follows the sign-in flag, the popover (a reload at every opening, then every 30 s
// while it stays open and the realtime socket is down) and the realtime events. Operations on
// one friend change the published state first and then tell the store's source (FriendSource:
// the service, or the built-in sample friends), chosen once when the store is built. Nothing
// here shows an error.
//
// Main thread only. The realtime client's entry points are virtual, so tests can record them.
class FriendStore : public QObject
{
    Q_OBJECT
public:
    // Settings read at creation.
    static const QString hiddenIDsKey;
    static const QString inviteCodeKey;
    // Left behind by older versions; removed at creation.
    static const QString obsoleteInviteCodeKey;
    // Polling while the popover is open.
    static constexpr Scheduler::Ms pollInterval {30'000};
    // Weeks of a friend's together record asked for.
    static constexpr int togetherWeeks = 17;

    struct Services
    {
        DefaultsStore& defaults;
        Published<bool>& isSignedIn;
        APIClient& api;
        Scheduler& scheduler;
        Clock& clock;
        UserCalendar& calendar;
        // Whether the realtime socket is open; the poll ticks skip while it is. None: never.
        std::function<bool()> isRealtimeConnected;
        // The decoration catalog the friends' decorations are found in. None: no decorations.
        QList<Decoration> decorations = {};
    };

    // Makes the source of the store being built, over the store's services.
    using SourceFactory
        = std::function<std::unique_ptr<FriendSource>(FriendStore& store, const Services& services)>;

    // Reads the stored state from the settings, then makes its source, which fills in what it
    // starts with.
    FriendStore(Services services, const SourceFactory& makeSource, QObject* parent = nullptr);
    ~FriendStore() override;

    // The visible friends, in the service's order.
    Published<QList<Friend>> friends;
    // Per friend id, the minutes worked together per local day (see TogetherDays).
    Published<QHash<QString, TogetherDays>> together;
    // Friends whose squish button is cooling down, by id.
    Published<QSet<QString>> squishCooling;
    // How many friends are hidden.
    Published<int> hiddenCount {0};
    // The hidden friends, as last loaded by loadHidden().
    Published<QList<Friend>> hiddenFriends;
    // The user's own invite code; empty while unknown. The profile sync keeps it.
    Published<QString> inviteCode;
    // The own profile's invite code as the service gave it, kept in the settings too; none (once
    // the user signed out) forgets it.
    void takeInviteCode(const std::optional<QString>& code);
    // Today's mate as the service names it; see todayMate() for the one to show.
    Published<std::optional<Friend>> mate;
    // Days of this week spent working together, as the service counts them. The activity sync
    // sets it.
    Published<int> serverTogetherDays {0};
    // A code that arrived through an invite link, upper-cased, until the invite page takes it.
    // Not stored, and kept across sign-out.
    Published<std::optional<QString>> pendingInviteCode;

    // Friends hidden without the service (the sample friends), by id ("hiddenFriendIDs").
    const QSet<QString>& hiddenIDs() const { return m_hiddenIDs; }
    // Replaces them, and keeps them in the settings.
    void setHiddenIDs(QSet<QString> ids);

    // The visible friend with this id, or none. Hidden friends are not searched.
    std::optional<Friend> friendWithID(qint64 id) const;
    std::optional<Friend> friendWithID(const QString& id) const;
    // Today's mate as listed now (current presence and icon), or none when there is no mate
    // or the mate is not among the visible friends.
    std::optional<Friend> todayMate() const;
    // Days of the current week spent together, as the source counts them (the service's count
    // for the service).
    int togetherDaysThisWeek() const;
    // Whether the squish button of the friend with this id is cooling down.
    bool isCooling(const QString& friendID) const { return squishCooling().contains(friendID); }
    // When that cooldown ends; none when it does not cool down.
    std::optional<QDateTime> coolingUntil(const QString& friendID) const { return m_cooldowns.end(friendID); }

    // Follows the sign-in flag (its current value at once) and the popover from now on: on
    // sign-in the list is loaded and a waiting invite code brings up the invite page; on
    // sign-out the account's friends are forgotten. Runs once.
    void start();
    // Starts a new load of the list (and today's mate) and cancels the one under way; returns
    // at once. Nothing while signed out or for the sample friends.
    virtual void refresh();
    // Loads the list (and today's mate) and returns when done; a load under way goes on.
    // Nothing while signed out or for the sample friends.
    QCoro::Task<> reload();
    // A friend's presence as the service pushed it at `now`; a friend not in the list makes the
    // list reload. Nothing for the sample friends.
    virtual void apply(const RealtimeMessage::PresenceChanged& change, const QDateTime& now);
    // A friend began working, showing this pet and decoration. Nothing for a friend not in the
    // list, and nothing for the sample friends.
    virtual void apply(const RealtimeMessage::WorkStarted& start);

    // Squishes the friend, unless the friend's button is cooling down: the button cools down
    // for 10 s, longer when the service asks for a longer wait.
    void sendSquish(const Friend& to);
    // Cools the friend's squish button down for `seconds` from now, unless it already cools
    // down for longer.
    void coolDown(const QString& friendID, qint64 seconds);
    // Hides the friend from the list at once, then tells the source.
    void hide(const Friend& hidden);
    // Shows a hidden friend again; the friend comes back with the reload that follows.
    void unhide(const Friend& shown);
    // Ends the friendship: the friend leaves the list and the together records at once.
    void unfriend(const Friend& former);
    // Fills hiddenFriends (and hiddenCount) from the service. False when that failed.
    QCoro::Task<bool> loadHidden();
    // Loads the friend's together record of the last 17 weeks into `together`. Cancelling
    // `cancel` (the page that asked went away) aborts the request and changes nothing.
    QCoro::Task<> loadTogether(Friend with, CancelToken cancel = CancelToken());

    // The web invite link of the own code, on the service's web site (see InviteLinks::link).
    QString inviteLink() const;

    // Joins with what the user typed or pasted (a code or an invite link, see
    // InviteLinks::codeFromInput). Answers nothing when joined or when there was no code, else
    // the message to show.
    QCoro::Task<std::optional<QString>> join(QString input);

    // Takes kerplin://invite/<code>: the code, trimmed and upper-cased, becomes the pending
    // invite code, and the invite page is asked for at once when signed in (the sample friends
    // count as signed in; else after sign-in). True for every invite link, also one without a
    // code; false, with no effect, for any other address.
    bool openInviteLink(const QUrl& url);

Q_SIGNALS:
    // Raised once by every assignment of a published field, before the field holds it.
    void changed();
    // A load of the list from the service found a friend (the notifier asks for its permission
    // then).
    void friendsFound();

private:
    void signedInChanged(bool signedIn);
    void startPolling();
    void stopPolling();
    void expireCooldown(const QString& friendID);

    Services m_services;
    QSet<QString> m_hiddenIDs;
    bool m_started = false;
    TimerHandle m_pollTimer;
    SquishCooldowns m_cooldowns;
    // Last, so it goes first; it works on the members above.
    std::unique_ptr<FriendSource> m_source;
};

} // namespace kerplin
