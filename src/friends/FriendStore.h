#pragma once

#include "api/RealtimeMessage.h"
#include "base/Published.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace kerplin {

class DefaultsStore;

// What the application knows about the user's friends, and the invite codes: the user's own,
// and one that arrived through a kerplin://invite/<code> link and waits for the invite page.
// Main thread only. The realtime client's events arrive through the virtual operations, which
// tests record.
class FriendStore : public QObject
{
    Q_OBJECT
public:
    // Settings read at creation.
    static const QString hiddenIDsKey;
    static const QString inviteCodeKey;
    // Left behind by older versions; removed at creation.
    static const QString obsoleteInviteCodeKey;

    // Reads the stored state from `defaults`. Follows `isSignedIn` once started.
    FriendStore(DefaultsStore& defaults, Published<bool>& isSignedIn, QObject* parent = nullptr);

    // The process's store over the user's settings and the sign-in session, made on first use.
    static FriendStore& shared();

    // The user's own invite code; empty while unknown. The profile sync keeps it.
    Published<QString> inviteCode;
    // Days of this week spent working together, as the service counts them. The activity sync
    // sets it.
    Published<int> serverTogetherDays {0};
    // A code that arrived through an invite link, upper-cased, until the invite page takes it.
    // Not stored, and kept across sign-out.
    Published<std::optional<QString>> pendingInviteCode;

    // Friends the user hid on this computer, by id.
    const QSet<QString>& hiddenIDs() const { return m_hiddenIDs; }
    // Whether the store shows its built-in sample friends; read afresh each time.
    bool isSampleMode() const;

    // Follows the sign-in flag from now on (its current value at once): on sign-in the list is
    // refreshed and a waiting invite code brings up the invite page. Runs once.
    void start();
    // Reloads the friends list from the service; returns at once.
    virtual void refresh();
    // A friend's presence as the service pushed it at `now`; a friend not in the list makes the
    // list reload. Nothing in the sample mode.
    virtual void apply(const RealtimeMessage::PresenceChanged& change, const QDateTime& now);
    // A friend began working, showing this pet and decoration. Nothing for a friend not in the
    // list, and nothing in the sample mode.
    virtual void apply(const RealtimeMessage::WorkStarted& start);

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

    DefaultsStore& m_defaults;
    Published<bool>& m_isSignedIn;
    QSet<QString> m_hiddenIDs;
    bool m_started = false;
};

} // namespace kerplin
