#include "FriendStore.h"

#include "api/APIClient.h"
#include "api/FriendAPI.h"
#include "api/MeAPI.h"
#include "api/SquishAPI.h"
#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "base/UserCalendar.h"
#include "core/AppInfo.h"
#include "core/AuthSession.h"
#include "core/DecorationCatalog.h"
#include "core/SampleFriendsSwitch.h"
#include "friends/FriendsLogging.h"
#include "friends/RealtimeClient.h"
#include "friends/SampleFriends.h"
#include "friends/SquishNotifier.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace kerplin {

const QString FriendStore::hiddenIDsKey = QStringLiteral("hiddenFriendIDs");
const QString FriendStore::inviteCodeKey = QStringLiteral("profile.inviteCode");
const QString FriendStore::obsoleteInviteCodeKey = QStringLiteral("inviteCode");
const QString FriendStore::sampleJoinMessage = QStringLiteral("샘플 친구 모드에서는 친구를 추가할 수 없어요");

namespace {

const QString retryLaterMessage = QStringLiteral("잠시 뒤에 다시 시도해 주세요");

// What went wrong, for the log: never a token or a body.
QString describe(const APIError& error)
{
    switch (error.kind()) {
    case APIError::Kind::server:
        return QStringLiteral("service refused (%1 %2)").arg(error.status()).arg(error.code());
    case APIError::Kind::unexpectedStatus:
        return QStringLiteral("unexpected status %1").arg(error.status());
    case APIError::Kind::network:
        return QStringLiteral("network error %1").arg(int(error.networkError()));
    case APIError::Kind::decoding:
        return QStringLiteral("answer did not decode");
    case APIError::Kind::signedOut:
        return QStringLiteral("signed out");
    }
    return QString();
}

int countFrom(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

// Removes every entry of `list` with this id; true when there was one.
bool removeID(QList<Friend>& list, const QString& id)
{
    return list.removeIf([&](const Friend& f) { return f.id == id; }) > 0;
}

// Runs a coroutine that nothing awaits; it ends on its own.
void detach(QCoro::Task<> task)
{
    Q_UNUSED(task);
}

} // namespace

FriendStore::FriendStore(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    DefaultsStore& defaults = m_services.defaults;
    const QStringList hidden = defaults.stringListValue(hiddenIDsKey).value_or(QStringList());
    m_hiddenIDs = QSet<QString>(hidden.begin(), hidden.end());
    defaults.remove(obsoleteInviteCodeKey);
    inviteCode = defaults.stringValue(inviteCodeKey).value_or(QString());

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

    if (isSampleMode())
        loadSample();
}

FriendStore& FriendStore::shared()
{
    // The realtime client is asked only when a poll ticks: it reaches back to this store.
    static FriendStore* store = new FriendStore(
        {DefaultsStore::shared(), AuthSession::shared().isSignedIn, APIClient::shared(), Scheduler::main(),
            Clock::system(), UserCalendar::system(), [] { return RealtimeClient::shared().isConnected(); },
            [] { SquishNotifier::shared().requestPermissionIfNeeded(); }});
    return *store;
}

bool FriendStore::isSampleMode() const
{
    return SampleFriendsSwitch::isOn(m_services.defaults);
}

bool FriendStore::isCurrent(quint64 session) const
{
    return session == m_session && m_services.isSignedIn() && !isSampleMode();
}

std::optional<Friend> FriendStore::friendWithID(qint64 id) const
{
    const QString text = QString::number(id);
    for (const Friend& f : friends()) {
        if (f.id == text)
            return f;
    }
    return std::nullopt;
}

std::optional<Friend> FriendStore::todayMate() const
{
    if (!mate())
        return std::nullopt;
    for (const Friend& f : friends()) {
        if (f.id == mate()->id)
            return f;
    }
    return std::nullopt;
}

int FriendStore::togetherDaysThisWeek() const
{
    if (!isSampleMode())
        return serverTogetherDays();
    const QTimeZone zone = m_services.calendar.timeZone();
    const QDate today = m_services.clock.now().toTimeZone(zone).date();
    if (!today.isValid())
        return 0;
    const QDate weekStart
        = today.addDays(-((today.dayOfWeek() - m_services.calendar.firstDayOfWeek() + 7) % 7));
    const QDateTime from = weekStart.startOfDay(zone);
    const QDateTime to = weekStart.addDays(7).startOfDay(zone);
    QSet<QDateTime> days;
    for (const TogetherDays& record : together()) {
        for (auto it = record.cbegin(); it != record.cend(); ++it) {
            if (it.value() > 0 && it.key() >= from && it.key() < to)
                days.insert(it.key());
        }
    }
    return int(days.size());
}

void FriendStore::start()
{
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
    // Answers asked for before this change belong to another session.
    ++m_session;
    if (signedIn) {
        // Delivered before the flag holds the new value: load once it does.
        QTimer::singleShot(0, this, [this] { refresh(); });
        if (pendingInviteCode()) {
            // After the sign-in's own work, so the panel opens on the signed-in pages.
            QTimer::singleShot(0, this, [] { NotificationCenter::shared().post(notifications::showInvite); });
        }
        return;
    }
    if (isSampleMode())
        return;
    // Nothing of the account that left stays; cooldowns, the codes and the week's count do.
    m_refresh.cancel();
    friends = QList<Friend>();
    together = QHash<QString, TogetherDays>();
    hiddenCount = 0;
    hiddenFriends = QList<Friend>();
    mate = std::nullopt;
}

void FriendStore::startPolling()
{
    refresh();
    m_pollTimer.cancel();
    m_pollTimer = m_services.scheduler.every(pollInterval, this, [this] {
        const auto& connected = m_services.isRealtimeConnected;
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
    if (isSampleMode() || !m_services.isSignedIn())
        return;
    m_refresh.cancel();
    const CancelToken cancel;
    m_refresh = cancel;
    QTimer::singleShot(0, this, [this, cancel] {
        if (!cancel.isCancelled())
            detach(load(cancel));
    });
}

QCoro::Task<> FriendStore::reload()
{
    if (isSampleMode() || !m_services.isSignedIn())
        co_return;
    co_await load(CancelToken());
}

QCoro::Task<> FriendStore::load(CancelToken cancel)
{
    QPointer<FriendStore> self(this);
    const quint64 session = m_session;
    try {
        const FriendAPI::List list = co_await m_services.api.send(FriendAPI::list(false), cancel);
        if (!self || cancel.isCancelled() || !isCurrent(session))
            co_return;
        const QDateTime now = m_services.clock.now();
        QList<Friend> loaded;
        loaded.reserve(list.friends.size());
        for (const FriendAPI::Summary& summary : list.friends)
            loaded.append(Friend::fromServer(summary, now));
        friends = std::move(loaded);
        hiddenCount = countFrom(list.hiddenCount);
        if (!friends().isEmpty() && m_services.friendsFound)
            m_services.friendsFound();
    } catch (const APIError& error) {
        if (!self || cancel.isCancelled())
            co_return;
        // A failed list still asks for today's mate, as the list it has may be current.
        qCInfo(lcFriends) << "Friends list not loaded:" << describe(error);
    }
    co_await loadMate(cancel, session);
}

QCoro::Task<> FriendStore::loadMate(CancelToken cancel, quint64 session)
{
    if (cancel.isCancelled() || !isCurrent(session))
        co_return;
    if (friends().isEmpty()) {
        mate = std::nullopt;
        co_return;
    }
    QPointer<FriendStore> self(this);
    try {
        const MeAPI::TodayMate answer = co_await m_services.api.send(MeAPI::todayMate(), cancel);
        if (!self || cancel.isCancelled() || !isCurrent(session))
            co_return;
        if (answer.mate)
            mate = Friend::fromMate(*answer.mate, m_services.clock.now());
        else
            mate = std::nullopt;
    } catch (const APIError& error) {
        if (self && !cancel.isCancelled())
            qCInfo(lcFriends) << "Today's mate not loaded:" << describe(error);
    }
}

void FriendStore::apply(const RealtimeMessage::PresenceChanged& change, const QDateTime& now)
{
    if (isSampleMode())
        return;
    const QString id = QString::number(change.friendId);
    QList<Friend> list = friends();
    const auto entry = std::find_if(list.begin(), list.end(), [&](const Friend& f) { return f.id == id; });
    if (entry == list.end()) {
        // The list is behind the service.
        refresh();
        return;
    }
    entry->presence = change.status == u"WORKING"
        ? Friend::Presence::working(change.workingSince.value_or(now))
        : Friend::Presence::away(now);
    entry->statusIcon = Friend::statusIconFromServer(change.icon);
    friends = std::move(list);
}

void FriendStore::apply(const RealtimeMessage::WorkStarted& start)
{
    if (isSampleMode())
        return;
    const QString id = QString::number(start.friendId);
    QList<Friend> list = friends();
    const auto entry = std::find_if(list.begin(), list.end(), [&](const Friend& f) { return f.id == id; });
    if (entry == list.end())
        return;
    // Only the pet changes here; "presence.changed" says when the friend is working.
    entry->petKind = Friend::petKindFromServer(start.petKind, entry->petKind);
    entry->decoration = DecorationCatalog::find(start.decoration);
    friends = std::move(list);
}

void FriendStore::sendSquish(const Friend& to)
{
    if (isCooling(to.id))
        return;
    coolDown(to.id, SquishCooldowns::localSeconds);
    if (isSampleMode())
        return;
    const std::optional<qint64> numeric = Friend::numericID(to.id);
    if (!numeric)
        return;
    detach(postSquish(to.id, *numeric));
}

QCoro::Task<> FriendStore::postSquish(QString friendID, qint64 numericID)
{
    QPointer<FriendStore> self(this);
    try {
        co_await m_services.api.send(SquishAPI::send(numericID));
    } catch (const APIError& error) {
        if (!self)
            co_return;
        const QString code = error.code();
        if (code == u"SQUISH_COOLDOWN") {
            const auto& body = error.errorResponse();
            coolDown(
                friendID, SquishCooldowns::clampedRetryAfter(body ? body->retryAfterSeconds : std::nullopt));
        } else if (code == u"FRIEND_NOT_FOUND") {
            refresh();
        } else {
            qCInfo(lcFriends) << "Squish not sent:" << describe(error);
        }
    }
}

void FriendStore::coolDown(const QString& friendID, qint64 seconds)
{
    const QDateTime until = m_services.clock.now().addSecs(seconds);
    if (!m_cooldowns.extend(friendID, until))
        return;
    if (!squishCooling().contains(friendID)) {
        QSet<QString> cooling = squishCooling();
        cooling.insert(friendID);
        squishCooling = std::move(cooling);
    }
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
            const qint64 left
                = std::clamp<qint64>(now.msecsTo(*end), 1, SquishCooldowns::longestSeconds * 1000);
            m_services.scheduler.after(
                std::chrono::milliseconds(left), this, [this, friendID] { expireCooldown(friendID); });
        }
        return;
    }
    QSet<QString> cooling = squishCooling();
    cooling.remove(friendID);
    squishCooling = std::move(cooling);
}

void FriendStore::hide(const Friend& hidden)
{
    // A copy: `hidden` may be an entry of a list this replaces.
    const QString id = hidden.id;
    QList<Friend> list = friends();
    removeID(list, id);
    friends = std::move(list);
    hiddenCount = std::min(hiddenCount(), std::numeric_limits<int>::max() - 1) + 1;
    if (isSampleMode()) {
        m_hiddenIDs.insert(id);
        storeHiddenIDs();
        return;
    }
    if (const std::optional<qint64> numeric = Friend::numericID(id))
        detach(postHide(*numeric));
}

QCoro::Task<> FriendStore::postHide(qint64 numericID)
{
    QPointer<FriendStore> self(this);
    try {
        co_await m_services.api.send(FriendAPI::hide(numericID));
    } catch (const APIError& error) {
        if (!self)
            co_return;
        // The service's own list and count put the friend back where it did not hide them.
        qCInfo(lcFriends) << "Friend not hidden:" << describe(error);
        refresh();
    }
}

void FriendStore::unhide(const Friend& shown)
{
    // A copy: `shown` may be an entry of a list this replaces.
    const QString id = shown.id;
    QList<Friend> list = hiddenFriends();
    removeID(list, id);
    hiddenFriends = std::move(list);
    hiddenCount = std::max(0, hiddenCount() - 1);
    if (isSampleMode()) {
        m_hiddenIDs.remove(id);
        storeHiddenIDs();
        loadSample();
        return;
    }
    if (const std::optional<qint64> numeric = Friend::numericID(id))
        detach(postUnhide(*numeric));
}

QCoro::Task<> FriendStore::postUnhide(qint64 numericID)
{
    QPointer<FriendStore> self(this);
    bool shown = true;
    try {
        co_await m_services.api.send(FriendAPI::unhide(numericID));
    } catch (const APIError& error) {
        if (!self)
            co_return;
        qCInfo(lcFriends) << "Friend not shown again:" << describe(error);
        shown = false;
    }
    if (!shown) {
        // The friend is still hidden: put them back into the hidden section.
        co_await loadHidden();
        if (!self)
            co_return;
    }
    refresh();
}

void FriendStore::unfriend(const Friend& former)
{
    // A copy: `former` may be an entry of a list this replaces.
    const QString id = former.id;
    QList<Friend> list = friends();
    removeID(list, id);
    friends = std::move(list);
    if (together().contains(id)) {
        QHash<QString, TogetherDays> records = together();
        records.remove(id);
        together = std::move(records);
    }
    if (isSampleMode())
        return;
    if (const std::optional<qint64> numeric = Friend::numericID(id))
        detach(postUnfriend(*numeric));
}

QCoro::Task<> FriendStore::postUnfriend(qint64 numericID)
{
    QPointer<FriendStore> self(this);
    try {
        co_await m_services.api.send(FriendAPI::unfriend(numericID));
    } catch (const APIError& error) {
        if (!self)
            co_return;
        qCInfo(lcFriends) << "Friendship not ended:" << describe(error);
        refresh();
    }
}

QCoro::Task<bool> FriendStore::loadHidden()
{
    if (isSampleMode()) {
        QList<Friend> hidden = SampleFriends::friends(m_services.clock.now());
        hidden.removeIf([this](const Friend& f) { return !m_hiddenIDs.contains(f.id); });
        hiddenFriends = std::move(hidden);
        co_return true;
    }
    // Signed out there is no answer it could keep.
    if (!m_services.isSignedIn())
        co_return false;
    QPointer<FriendStore> self(this);
    const quint64 session = m_session;
    try {
        const FriendAPI::List list = co_await m_services.api.send(FriendAPI::list(true));
        if (!self || !isCurrent(session))
            co_return false;
        const QDateTime now = m_services.clock.now();
        QList<Friend> hidden;
        for (const FriendAPI::Summary& summary : list.friends) {
            if (summary.hidden)
                hidden.append(Friend::fromServer(summary, now));
        }
        hiddenCount = int(hidden.size());
        hiddenFriends = std::move(hidden);
        co_return true;
    } catch (const APIError& error) {
        if (self)
            qCInfo(lcFriends) << "Hidden friends not loaded:" << describe(error);
        co_return false;
    }
}

QCoro::Task<> FriendStore::loadTogether(Friend with, CancelToken cancel)
{
    if (isSampleMode())
        co_return;
    const QString friendID = with.id;
    const std::optional<qint64> numeric = Friend::numericID(friendID);
    if (!numeric || !m_services.isSignedIn())
        co_return;
    QPointer<FriendStore> self(this);
    const quint64 session = m_session;
    try {
        const FriendAPI::Together record
            = co_await m_services.api.send(FriendAPI::together(*numeric, togetherWeeks), cancel);
        if (!self || !isCurrent(session) || cancel.isCancelled())
            co_return;
        const QTimeZone zone = m_services.calendar.timeZone();
        TogetherDays days;
        for (const FriendAPI::Together::Day& day : record.days) {
            // A day past the month's end (2024-02-31) counts on into the next month.
            const QDateTime start
                = QDate(day.date.year(), day.date.month(), 1).addDays(day.date.day() - 1).startOfDay(zone);
            if (!start.isValid())
                continue;
            const int minutes = countFrom(day.minutes);
            const auto existing = days.constFind(start);
            if (existing == days.constEnd() || *existing < minutes)
                days.insert(start, minutes);
        }
        QHash<QString, TogetherDays> records = together();
        records.insert(friendID, days);
        together = std::move(records);
    } catch (const APIError& error) {
        if (self && !cancel.isCancelled())
            qCInfo(lcFriends) << "Together record not loaded:" << describe(error);
    }
}

void FriendStore::loadSample()
{
    if (inviteCode().isEmpty())
        inviteCode = SampleFriends::inviteCode;
    const QDateTime now = m_services.clock.now();
    const QList<Friend> table = SampleFriends::friends(now);
    QList<Friend> visible;
    QHash<QString, TogetherDays> records;
    const QTimeZone zone = m_services.calendar.timeZone();
    for (int i = 0; i < table.size(); ++i) {
        if (!m_hiddenIDs.contains(table[i].id))
            visible.append(table[i]);
        records.insert(table[i].id, SampleFriends::together(i, now, zone));
    }
    hiddenCount = int(table.size() - visible.size());
    mate = visible.isEmpty() ? std::nullopt : std::optional<Friend>(visible.first());
    friends = std::move(visible);
    together = std::move(records);
}

void FriendStore::storeHiddenIDs()
{
    m_services.defaults.setStringList(hiddenIDsKey, QStringList(m_hiddenIDs.begin(), m_hiddenIDs.end()));
}

QString FriendStore::inviteCodeText(const QString& code)
{
    static const QString unknown = QStringLiteral("\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7");
    return code.isEmpty() ? unknown : code;
}

QString FriendStore::inviteLink() const
{
    return inviteLink(AppInfo::siteURL(), inviteCode());
}

QString FriendStore::inviteLink(const QUrl& site, const QString& code)
{
    QUrl link = site;
    QString path = link.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/'))
        path += u'/';
    path += QStringLiteral("invite/") + QString::fromLatin1(QUrl::toPercentEncoding(code));
    link.setPath(path, QUrl::TolerantMode);
    return link.toString(QUrl::FullyEncoded);
}

bool FriendStore::copyInviteLink()
{
    if (inviteCode().isEmpty())
        return false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
        qCWarning(lcFriends) << "Invite link not copied: no clipboard in this process";
        return false;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString link = inviteLink();
    // Replaces whatever the clipboard held, in every format.
    clipboard->setText(link, QClipboard::Clipboard);
    // Where the desktop has a selection, a middle click pastes the link as well.
    if (clipboard->supportsSelection())
        clipboard->setText(link, QClipboard::Selection);
    return true;
}

QString FriendStore::inviteCodeFromInput(QStringView input)
{
    QStringView text = input.trimmed();
    static const QString marker = QStringLiteral("invite/");
    const qsizetype at = text.lastIndexOf(marker, -1, Qt::CaseInsensitive);
    if (at >= 0) {
        text = text.mid(at + marker.size());
        qsizetype end = 0;
        while (end < text.size()) {
            const QChar c = text[end];
            if (c == u'/' || c == u'?' || c == u'#' || c.isSpace())
                break;
            ++end;
        }
        text = text.left(end);
    }
    return text.trimmed().toString().toUpper();
}

QCoro::Task<std::optional<QString>> FriendStore::join(QString input)
{
    const QString code = inviteCodeFromInput(input);
    if (code.isEmpty())
        co_return std::nullopt;
    if (isSampleMode())
        co_return sampleJoinMessage;
    QPointer<FriendStore> self(this);
    const quint64 session = m_session;
    qint64 added = 0;
    try {
        APIRequest<FriendAPI::Added> request = FriendAPI::add(code);
        added = (co_await m_services.api.send(std::move(request))).id;
    } catch (const APIError& error) {
        qCInfo(lcFriends) << "Not joined:" << describe(error);
        co_return error.errorDescription();
    } catch (...) {
        qCWarning(lcFriends) << "Not joined: the request could not be made";
        co_return retryLaterMessage;
    }
    if (!self)
        co_return std::nullopt;
    try {
        // A friend the user had hidden becomes visible again.
        co_await m_services.api.send(FriendAPI::unhide(added));
    } catch (const APIError& error) {
        if (self)
            qCInfo(lcFriends) << "New friend not shown:" << describe(error);
    }
    if (self && isCurrent(session))
        co_await load(CancelToken());
    co_return std::nullopt;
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
    // The sample friends count as signed in, also once the account has signed out.
    if (m_services.isSignedIn() || isSampleMode())
        NotificationCenter::shared().post(notifications::showInvite);
    return true;
}

} // namespace kerplin
