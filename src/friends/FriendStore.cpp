#include "FriendStore.h"

#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "core/AuthSession.h"
#include "core/SampleFriendsSwitch.h"

#include <QStringList>
#include <QTimer>

namespace kerplin {

const QString FriendStore::hiddenIDsKey = QStringLiteral("hiddenFriendIDs");
const QString FriendStore::inviteCodeKey = QStringLiteral("profile.inviteCode");
const QString FriendStore::obsoleteInviteCodeKey = QStringLiteral("inviteCode");

FriendStore::FriendStore(DefaultsStore& defaults, Published<bool>& isSignedIn, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_isSignedIn(isSignedIn)
{
    const QStringList hidden = defaults.stringListValue(hiddenIDsKey).value_or(QStringList());
    m_hiddenIDs = QSet<QString>(hidden.begin(), hidden.end());
    defaults.remove(obsoleteInviteCodeKey);
    inviteCode = defaults.stringValue(inviteCodeKey).value_or(QString());

    const auto raiseChanged = [this](const auto&) { Q_EMIT changed(); };
    inviteCode.subscribe(this, raiseChanged);
    serverTogetherDays.subscribe(this, raiseChanged);
    pendingInviteCode.subscribe(this, raiseChanged);
}

FriendStore& FriendStore::shared()
{
    static FriendStore* store = new FriendStore(DefaultsStore::shared(), AuthSession::shared().isSignedIn);
    return *store;
}

bool FriendStore::isSampleMode() const
{
    return SampleFriendsSwitch::isOn(m_defaults);
}

void FriendStore::start()
{
    if (std::exchange(m_started, true))
        return;
    m_isSignedIn.subscribe(this, [this](const bool& signedIn) { signedInChanged(signedIn); },
        {.currentFirst = true, .dropRepeats = true});
}

void FriendStore::signedInChanged(bool signedIn)
{
    // Signed out, nothing kept here belongs to the account: the invite codes stay.
    if (!signedIn)
        return;
    refresh();
    if (pendingInviteCode()) {
        // After the sign-in's own work, so the panel opens on the signed-in pages.
        QTimer::singleShot(0, this, [] { NotificationCenter::shared().post(notifications::showInvite); });
    }
}

void FriendStore::refresh()
{
    // The store keeps no friends list yet, so there is nothing to reload.
}

void FriendStore::apply(const RealtimeMessage::PresenceChanged&, const QDateTime&)
{
    if (isSampleMode())
        return;
    // No friend is listed yet, so the friend is unknown: the list is behind the service.
    refresh();
}

void FriendStore::apply(const RealtimeMessage::WorkStarted&)
{
    // No friend is listed yet, so there is no pet to update.
}

bool FriendStore::openInviteLink(const QUrl& url)
{
    if (url.scheme() != u"kerplin" || url.host() != u"invite")
        return false;
    // Query and fragment play no part; empty segments ("invite//CODE") are skipped.
    const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    const QString code = segments.isEmpty() ? QString() : segments.first().trimmed();
    if (code.isEmpty())
        return true;
    pendingInviteCode = code.toUpper();
    if (m_isSignedIn())
        NotificationCenter::shared().post(notifications::showInvite);
    return true;
}

} // namespace kerplin
