/*
 * Keeps the friends state in published fields, where each assignment raises changed(), and hands
 * every load and per-friend operation to the FriendSource made at the end of construction.
 * Per-friend operations edit the published lists first and then tell the source, copying the
 * friend's id before the list that held the friend is replaced. start() hooks the sign-in flag and
 * the popover notifications, which call refresh() directly and through a 30 s poll while the
 * popover is open. Squish cooldowns pair the published squishCooling set with end times in
 * SquishCooldowns, and scheduled checks remove ids once they are due.
 */
#include "FriendStore.h"

#include "api/APIClient.h"
#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "core/AppInfo.h"
#include "core/AuthSession.h"
#include "core/SampleFriendsSwitch.h"
#include "friends/FriendSource.h"
#include "friends/FriendSourceFactory.h"
#include "friends/InviteLinks.h"

#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace kerplin {

const QString FriendStore::hiddenIDsKey = QStringLiteral("hiddenFriendIDs");
const QString FriendStore::inviteCodeKey = QStringLiteral("profile.inviteCode");
const QString FriendStore::obsoleteInviteCodeKey = QStringLiteral("inviteCode");

namespace {

// Removes every entry of `list` with this id; true when there was one.
bool removeID(QList<Friend>& list, const QString& id)
{
    // removeIf returns the number removed, so every duplicate of the id goes and any count above
    // zero means it was there.
    return list.removeIf([&](const Friend& f) { return f.id == id; }) > 0;
}

} // namespace

FriendStore::FriendStore(Services services, const SourceFactory& makeSource, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    DefaultsStore& defaults = m_services.defaults;
    // A missing setting reads as an empty list, so no friend starts hidden.
    const QStringList hidden = defaults.stringListValue(hiddenIDsKey).value_or(QStringList());
    m_hiddenIDs = QSet<QString>(hidden.begin(), hidden.end());
    // The old key is deleted without carrying its value over to inviteCodeKey.
    defaults.remove(obsoleteInviteCodeKey);
    inviteCode = defaults.stringValue(inviteCodeKey).value_or(QString());

    // One handler on every published field, so any assignment raises changed() exactly once.
    const auto raiseChanged = [this](const auto&) { Q_EMIT changed(); };
    friends.subscribe(this, raiseChanged);
    together.subscribe(this, raiseChanged);
    squishCooling.subscribe(this, raiseChanged);
    hiddenCount.subscribe(this, raiseChanged);
    hiddenFriends.subscribe(this, raiseChanged);
    inviteCode.subscribe(this, raiseChanged);
    mate.subscribe(this, raiseChanged);
    serverTogetherDays.subscribe(this, raiseChanged);
    pendingInviteCode.subscribe(this, raiseChanged);

    // Made last, once the fields and their subscriptions exist, because the source fills in its
    // starting state through them.
    m_source = makeSource(*this, m_services);
}

FriendStore::~FriendStore() = default;

void FriendStore::setHiddenIDs(QSet<QString> ids)
{
    m_hiddenIDs = std::move(ids);
    // Written through at once; the stored list follows the set's iteration order.
    m_services.defaults.setStringList(hiddenIDsKey, QStringList(m_hiddenIDs.begin(), m_hiddenIDs.end()));
}

std::optional<Friend> FriendStore::friendWithID(qint64 id) const
{
    // A numeric id is matched by its decimal text; for example, 42 looks for "42".
    return friendWithID(QString::number(id));
}

std::optional<Friend> FriendStore::friendWithID(const QString& id) const
{
    for (const Friend& f : friends()) {
        if (f.id == id)
            return f;
    }
    return std::nullopt;
}

std::optional<Friend> FriendStore::todayMate() const
{
    if (!mate())
        return std::nullopt;
    // Looked up again in the list, so the result carries the list's current presence and icon
    // rather than the copy held in `mate`.
    for (const Friend& f : friends()) {
        if (f.id == mate()->id)
            return f;
    }
    return std::nullopt;
}

int FriendStore::togetherDaysThisWeek() const
{
    return m_source->togetherDaysThisWeek();
}

void FriendStore::start()
{
    // exchange returns the old value, so every call after the first sees true and returns.
    if (std::exchange(m_started, true))
        return;
    m_services.isSignedIn.subscribe(this, [this](const bool& signedIn) { signedInChanged(signedIn); },
        {.currentFirst = true, .dropRepeats = true});
    NotificationCenter& center = NotificationCenter::shared();
    center.observe(notifications::popoverDidOpen, this, [this](const QVariantMap&) { startPolling(); });
    center.observe(notifications::popoverDidClose, this, [this](const QVariantMap&) { stopPolling(); });
}

void FriendStore::signedInChanged(bool signedIn)
{
    // Answers asked for before this change belong to another session; signed out, the source
    // forgets the account's friends.
    m_source->signedInChanged(signedIn);
    // On sign-out only the source reacts; pendingInviteCode is kept.
    if (!signedIn)
        return;
    // Delivered before the flag holds the new value: load once it does.
    QTimer::singleShot(0, this, [this] { refresh(); });
    // The code survives sign-out, so a link opened while signed out brings up the invite page
    // here.
    if (pendingInviteCode()) {
        // After the sign-in's own work, so the panel opens on the signed-in pages.
        QTimer::singleShot(0, this, [] { NotificationCenter::shared().post(notifications::showInvite); });
    }
}

void FriendStore::startPolling()
{
    refresh();
    // Cancelled before re-arming, so reopening the popover never leaves two poll timers running.
    m_pollTimer.cancel();
    m_pollTimer = m_services.scheduler.every(pollInterval, this, [this] {
        const auto& connected = m_services.isRealtimeConnected;
        // With no isRealtimeConnected function, every tick refreshes.
        if (!connected || !connected())
            refresh();
    });
}

void FriendStore::stopPolling()
{
    m_pollTimer.cancel();
    m_pollTimer = TimerHandle();
}

void FriendStore::refresh()
{
    m_source->refresh();
}

QCoro::Task<> FriendStore::reload()
{
    return m_source->reload();
}

void FriendStore::apply(const RealtimeMessage::PresenceChanged& change, const QDateTime& now)
{
    m_source->apply(change, now);
}

void FriendStore::apply(const RealtimeMessage::WorkStarted& start)
{
    m_source->apply(start);
}

void FriendStore::sendSquish(const Friend& to)
{
    // A cooling friend gets no squish, and the source is not told.
    if (isCooling(to.id))
        return;
    // A copy: `to` may be an entry of a list the source replaces.
    const QString id = to.id;
    // The cooldown begins before the source is told, so a second tap arriving meanwhile is refused
    // by isCooling.
    coolDown(id, SquishCooldowns::localSeconds);
    m_source->squish(id);
}

void FriendStore::coolDown(const QString& friendID, qint64 seconds)
{
    const QDateTime until = m_services.clock.now().addSecs(seconds);
    // False when a cooldown already ends later; then nothing changes and no check is scheduled.
    if (!m_cooldowns.extend(friendID, until))
        return;
    // The set is reassigned only for a new id, so extending an existing cooldown raises no
    // changed().
    if (!squishCooling().contains(friendID)) {
        QSet<QString> cooling = squishCooling();
        cooling.insert(friendID);
        squishCooling = std::move(cooling);
    }
    // Each extension schedules its own check; a check that fires before the latest end re-arms
    // itself in expireCooldown.
    m_services.scheduler.after(
        std::chrono::seconds(seconds), this, [this, friendID] { expireCooldown(friendID); });
}

void FriendStore::expireCooldown(const QString& friendID)
{
    const QDateTime now = m_services.clock.now();
    if (!m_cooldowns.expireIfDue(friendID, now)) {
        // A timer may fire a little early, or the wall clock moved back: look again at the
        // end, so a button can never stay cooling for good. A longer cooldown set meanwhile has
        // its own check as well; the second one finds nothing to do.
        if (const std::optional<QDateTime> end = m_cooldowns.end(friendID)) {
            // Example: an end 2.5 s ahead waits 2500 ms, and an end already reached waits 1 ms. No
            // wait exceeds longestSeconds, even when the clock jumped far.
            const qint64 left
                = std::clamp<qint64>(now.msecsTo(*end), 1, SquishCooldowns::longestSeconds * 1000);
            m_services.scheduler.after(
                std::chrono::milliseconds(left), this, [this, friendID] { expireCooldown(friendID); });
        }
        return;
    }
    // Due: the id leaves the published set, and the button shows as ready again.
    QSet<QString> cooling = squishCooling();
    cooling.remove(friendID);
    squishCooling = std::move(cooling);
}

void FriendStore::hide(const Friend& hidden)
{
    // A copy: `hidden` may be an entry of a list this replaces.
    const QString id = hidden.id;
    QList<Friend> list = friends();
    // The count rises by one even when the id was not in the list.
    removeID(list, id);
    friends = std::move(list);
    // Capped so the count cannot overflow: at INT_MAX it stays INT_MAX.
    hiddenCount = std::min(hiddenCount(), std::numeric_limits<int>::max() - 1) + 1;
    m_source->hide(id);
}

void FriendStore::unhide(const Friend& shown)
{
    // A copy: `shown` may be an entry of a list this replaces.
    const QString id = shown.id;
    QList<Friend> list = hiddenFriends();
    removeID(list, id);
    hiddenFriends = std::move(list);
    // Never below zero; unhiding at a count of 0 leaves 0. The friend is not put back into
    // `friends` here.
    hiddenCount = std::max(0, hiddenCount() - 1);
    m_source->unhide(id);
}

void FriendStore::unfriend(const Friend& former)
{
    // A copy: `former` may be an entry of a list this replaces.
    const QString id = former.id;
    QList<Friend> list = friends();
    removeID(list, id);
    friends = std::move(list);
    // Checked first, so a friend with no record leaves `together` unassigned and raises no
    // changed().
    if (together().contains(id)) {
        QHash<QString, TogetherDays> records = together();
        records.remove(id);
        together = std::move(records);
    }
    m_source->unfriend(id);
}

QCoro::Task<bool> FriendStore::loadHidden()
{
    return m_source->loadHidden();
}

QCoro::Task<> FriendStore::loadTogether(Friend with, CancelToken cancel)
{
    return m_source->loadTogether(std::move(with), std::move(cancel));
}

QString FriendStore::inviteLink() const
{
    return InviteLinks::link(AppInfo::siteURL(), inviteCode());
}

QCoro::Task<std::optional<QString>> FriendStore::join(QString input)
{
    const QString code = InviteLinks::codeFromInput(input);
    // An empty code sends nothing and answers the same as a successful join.
    if (code.isEmpty())
        co_return std::nullopt;
    co_return co_await m_source->join(code);
}

bool FriendStore::openInviteLink(const QUrl& url)
{
    const std::optional<QString> code = InviteLinks::codeFromAppLink(url);
    if (!code)
        return false;
    // An invite link without a code is still taken, so true, but it changes nothing.
    if (code->isEmpty())
        return true;
    pendingInviteCode = *code;
    // When not counted as signed in, the code waits; signedInChanged posts showInvite after
    // sign-in.
    if (m_source->countsAsSignedIn())
        NotificationCenter::shared().post(notifications::showInvite);
    return true;
}

void FriendStore::takeInviteCode(const std::optional<QString>& code)
{
    // None clears both the field and the setting. A present code is stored even when empty.
    inviteCode = code.value_or(QString());
    if (code)
        m_services.defaults.setString(inviteCodeKey, *code);
    else
        m_services.defaults.remove(inviteCodeKey);
}

} // namespace kerplin
