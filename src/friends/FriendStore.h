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
#include <optional>

namespace kerplin {

class APIClient;
class Clock;
class DefaultsStore;
class UserCalendar;

// Everything the application knows about the user's friends: the visible friends with their
// presence, the hidden ones, the days spent working together, today's mate, the squish
// cooldowns, and the invite codes (the user's own, and one that arrived through a
// kerplin://invite/<code> link and waits for the invite page).
//
// The list follows the sign-in flag, the popover (a reload at every opening, then every 30 s
// while it stays open and the realtime socket is down) and the realtime events. Operations on
// one friend change the published state first and then tell the service; when the service
// refuses, the list is reloaded from it. Background failures are dropped and the next trigger
// loads again; nothing here shows an error.
//
// With the "KerplinSampleFriends" switch on, the store shows twelve built-in friends and sends
// nothing to the service. Main thread only. The realtime client's entry points are virtual, so
// tests can record them.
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
    // Joining is refused in the sample mode with this.
    static const QString sampleJoinMessage;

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
        // Called after each load of the list that found a friend (the notifier asks for its
        // permission then). None: nothing.
        std::function<void()> friendsFound = {};
    };

    // Reads the stored state from the settings; in the sample mode, fills in the sample friends.
    explicit FriendStore(Services services, QObject* parent = nullptr);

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

    // Friends hidden in the sample mode, by id ("hiddenFriendIDs").
    const QSet<QString>& hiddenIDs() const { return m_hiddenIDs; }
    // Whether the store shows its built-in sample friends; read afresh each time.
    bool isSampleMode() const;

    // The visible friend with this id, or none. Hidden friends are not searched.
    std::optional<Friend> friendWithID(qint64 id) const;
    // Today's mate as listed now (current presence and icon), or none when there is no mate
    // or the mate is not among the visible friends.
    std::optional<Friend> todayMate() const;
    // Days of the current week spent together: the service's count, or in the sample mode the
    // days of this week with minutes in any sample record.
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
    // at once. Nothing while signed out or in the sample mode.
    virtual void refresh();
    // Loads the list (and today's mate) and returns when done; a load under way goes on.
    // Nothing while signed out or in the sample mode.
    QCoro::Task<> reload();
    // A friend's presence as the service pushed it at `now`; a friend not in the list makes the
    // list reload. Nothing in the sample mode.
    virtual void apply(const RealtimeMessage::PresenceChanged& change, const QDateTime& now);
    // A friend began working, showing this pet and decoration. Nothing for a friend not in the
    // list, and nothing in the sample mode.
    virtual void apply(const RealtimeMessage::WorkStarted& start);

    // Squishes the friend, unless the friend's button is cooling down: the button cools down
    // for 10 s, longer when the service asks for a longer wait.
    void sendSquish(const Friend& to);
    // Hides the friend from the list at once, then tells the service.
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

    // Stands for the own invite code: the code, or six middle dots while none is known.
    QString inviteCodeText() const { return inviteCodeText(inviteCode()); }
    static QString inviteCodeText(const QString& code);
    // The web invite link of the own code, on the service's web site.
    QString inviteLink() const;
    // The web link that invites with `code`: the site's "invite/" followed by the code. The code
    // is percent-encoded, so a "/", "?" or "#" in it stays part of the code.
    static QString inviteLink(const QUrl& site, const QString& code);
    // Puts the web invite link on the clipboard (and on the X11 selection) as plain text. Without
    // a code nothing is touched; false then.
    bool copyInviteLink();

    // Joins with what the user typed or pasted (a code or an invite link). Answers nothing
    // when joined or when there was no code, else the message to show.
    QCoro::Task<std::optional<QString>> join(QString input);
    // The invite code in typed or pasted text: what follows the last "invite/" (any case) up
    // to "/", "?", "#" or white space, else the whole text; trimmed and upper-cased.
    static QString inviteCodeFromInput(QStringView input);

    // Takes kerplin://invite/<code>: the code, trimmed and upper-cased, becomes the pending
    // invite code, and the invite page is asked for at once when signed in (else after
    // sign-in). True for every invite link, also one without a code; false, with no effect, for
    // any other address.
    bool openInviteLink(const QUrl& url);

Q_SIGNALS:
    // Raised once by every assignment of a published field, before the field holds it.
    void changed();

private:
    void signedInChanged(bool signedIn);
    void startPolling();
    void stopPolling();
    // Whether an answer asked for in `session` may still be applied: the user has not signed
    // out (or in again) since, and the sample switch is off.
    bool isCurrent(quint64 session) const;

    QCoro::Task<> load(CancelToken cancel);
    QCoro::Task<> loadMate(CancelToken cancel, quint64 session);
    void loadSample();

    void coolDown(const QString& friendID, qint64 seconds);
    void expireCooldown(const QString& friendID);
    QCoro::Task<> postSquish(QString friendID, qint64 numericID);
    QCoro::Task<> postHide(qint64 numericID);
    QCoro::Task<> postUnhide(qint64 numericID);
    QCoro::Task<> postUnfriend(qint64 numericID);
    void storeHiddenIDs();

    Services m_services;
    QSet<QString> m_hiddenIDs;
    bool m_started = false;
    // The load started by the latest refresh; cancelled by the next one and by sign-out.
    CancelToken m_refresh;
    TimerHandle m_pollTimer;
    // Moves at every change of the sign-in flag, so an answer can tell it outlived its session.
    quint64 m_session = 0;
    SquishCooldowns m_cooldowns;
};

} // namespace kerplin
