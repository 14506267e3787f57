/*
 * Keeps the friend store in step with the service: loads fill in the visible list, the hidden
 * count and today's mate, realtime events edit the stored list, and each change the user makes is
 * sent to the service. Each load notes m_session first and drops its answer once the sign-in flag
 * has changed or its token was cancelled; signing out also clears the account's data. Most refused
 * changes end in a refresh, and failures are logged through describe while the store keeps what it
 * had.
 */
#include "ServiceFriendSource.h"

#include "api/APIClient.h"
#include "api/FriendAPI.h"
#include "api/MeAPI.h"
#include "api/SquishAPI.h"
#include "base/Clock.h"
#include "base/UserCalendar.h"
#include "base/WhileAlive.h"
#include "core/DecorationCatalog.h"
#include "friends/FriendsLogging.h"
#include "friends/SquishCooldowns.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace kerplin {

namespace {

// The message join returns when sending failed without an APIError, in place of the service's own
// description.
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
    // Reached only for a kind outside the cases above, which gives an empty description.
    return QString();
}

// Brings a count from the service into int range: -3 becomes 0 and 5'000'000'000 becomes
// 2'147'483'647, so a negative or huge count never wraps.
int countFrom(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

// Runs a coroutine that nothing awaits; it ends on its own.
void detach(QCoro::Task<> task)
{
    Q_UNUSED(task);
}

} // namespace

// The source lives as long as its store: its coroutines go on only while the store does.
ServiceFriendSource::ServiceFriendSource(FriendStore& store, const FriendStore::Services& services)
    : m_store(store)
    , m_services(services)
{ }

bool ServiceFriendSource::countsAsSignedIn() const
{
    return m_services.isSignedIn();
}

bool ServiceFriendSource::isCurrent(quint64 session) const
{
    return session == m_session && m_services.isSignedIn();
}

void ServiceFriendSource::signedInChanged(bool signedIn)
{
    // Answers asked for before this change belong to another session.
    ++m_session;
    if (signedIn)
        return;
    // Nothing of the account that left stays; cooldowns, the codes and the week's count do.
    m_refresh.cancel();
    FriendStore& store = m_store;
    store.friends = QList<Friend>();
    store.together = QHash<QString, TogetherDays>();
    store.hiddenCount = 0;
    store.hiddenFriends = QList<Friend>();
    store.mate = std::nullopt;
}

// Signed out, nothing is asked. The load starts on the next event-loop pass, and a second refresh
// before then cancels this token, so only the latest load runs; the timer is bound to the store,
// so it never fires once the store is gone.
void ServiceFriendSource::refresh()
{
    if (!m_services.isSignedIn())
        return;
    m_refresh.cancel();
    const CancelToken cancel;
    m_refresh = cancel;
    QTimer::singleShot(0, &m_store, [this, cancel] {
        if (!cancel.isCancelled())
            detach(load(cancel));
    });
}

// Unlike refresh, runs at once with a token nothing cancels, so a later refresh does not stop it;
// only the session check drops its answer.
QCoro::Task<> ServiceFriendSource::reload()
{
    if (!m_services.isSignedIn())
        co_return;
    co_await load(CancelToken());
}

QCoro::Task<> ServiceFriendSource::load(CancelToken cancel)
{
    // Taken before the request, so a sign-out or sign-in during it makes isCurrent false and the
    // answer is dropped.
    const quint64 session = m_session;
    try {
        const FriendAPI::List list
            = co_await whileAlive(&m_store, m_services.api.send(FriendAPI::list(false), cancel));
        if (cancel.isCancelled() || !isCurrent(session))
            co_return;
        const QDateTime now = m_services.clock.now();
        QList<Friend> loaded;
        loaded.reserve(list.friends.size());
        for (const FriendAPI::Summary& summary : list.friends)
            loaded.append(Friend::fromServer(summary, now, m_services.decorations));
        m_store.friends = std::move(loaded);
        m_store.hiddenCount = countFrom(list.hiddenCount);
        if (!m_store.friends().isEmpty())
            Q_EMIT m_store.friendsFound();
    } catch (const APIError& error) {
        if (cancel.isCancelled())
            co_return;
        // A failed list still asks for today's mate, as the list it has may be current.
        qCInfo(lcFriends) << "Friends list not loaded:" << describe(error);
    }
    // Reached after a loaded list and after a logged failure alike; the same session is passed on
    // so the mate's answer is checked against it.
    co_await whileAlive(&m_store, loadMate(cancel, session));
}

QCoro::Task<> ServiceFriendSource::loadMate(CancelToken cancel, quint64 session)
{
    if (cancel.isCancelled() || !isCurrent(session))
        co_return;
    // With no friends (none loaded, or a failed load over an empty list) the mate is cleared
    // without asking the service.
    if (m_store.friends().isEmpty()) {
        m_store.mate = std::nullopt;
        co_return;
    }
    try {
        const MeAPI::TodayMate answer
            = co_await whileAlive(&m_store, m_services.api.send(MeAPI::todayMate(), cancel));
        if (cancel.isCancelled() || !isCurrent(session))
            co_return;
        if (answer.mate)
            m_store.mate = Friend::fromMate(*answer.mate, m_services.clock.now(), m_services.decorations);
        else
            m_store.mate = std::nullopt;
    } catch (const APIError& error) {
        if (!cancel.isCancelled())
            qCInfo(lcFriends) << "Today's mate not loaded:" << describe(error);
    }
}

// Edits a copy of the list and writes it back whole, so the store sees one change.
void ServiceFriendSource::apply(const RealtimeMessage::PresenceChanged& change, const QDateTime& now)
{
    const QString id = QString::number(change.friendId);
    QList<Friend> list = m_store.friends();
    const auto entry = std::find_if(list.begin(), list.end(), [&](const Friend& f) { return f.id == id; });
    // Nothing is added for an unknown id; the refresh loads the whole list instead.
    if (entry == list.end()) {
        // The list is behind the service.
        m_store.refresh();
        return;
    }
    // Any status other than WORKING counts as away from now; a working friend without workingSince
    // counts as working since now.
    entry->presence = change.status == u"WORKING"
        ? Friend::Presence::working(change.workingSince.value_or(now))
        : Friend::Presence::away(now);
    entry->statusIcon = Friend::statusIconFromServer(change.icon);
    m_store.friends = std::move(list);
}

// Unlike a presence change, an unknown friend is ignored here and no refresh is asked for.
void ServiceFriendSource::apply(const RealtimeMessage::WorkStarted& start)
{
    const QString id = QString::number(start.friendId);
    QList<Friend> list = m_store.friends();
    const auto entry = std::find_if(list.begin(), list.end(), [&](const Friend& f) { return f.id == id; });
    if (entry == list.end())
        return;
    // Only the pet changes here; "presence.changed" says when the friend is working.
    entry->petKind = Friend::petKindFromServer(start.petKind, entry->petKind);
    entry->decoration = DecorationCatalog::find(m_services.decorations, start.decoration);
    m_store.friends = std::move(list);
}

void ServiceFriendSource::squish(const QString& friendID)
{
    const std::optional<qint64> numeric = Friend::numericID(friendID);
    // An id that is not numeric cannot be sent, so the press is dropped without a log.
    if (!numeric)
        return;
    detach(postSquish(friendID, *numeric));
}

QCoro::Task<> ServiceFriendSource::postSquish(QString friendID, qint64 numericID)
{
    try {
        co_await whileAlive(&m_store, m_services.api.send(SquishAPI::send(numericID)));
    } catch (const APIError& error) {
        const QString code = error.code();
        // A cooldown refusal passes the service's wait through clampedRetryAfter: with no body or
        // no retryAfterSeconds that gives 0, and 90'000 gives 86'400.
        if (code == u"SQUISH_COOLDOWN") {
            const auto& body = error.errorResponse();
            m_store.coolDown(
                friendID, SquishCooldowns::clampedRetryAfter(body ? body->retryAfterSeconds : std::nullopt));
        } else if (code == u"FRIEND_NOT_FOUND") {
            m_store.refresh();
        } else {
            qCInfo(lcFriends) << "Squish not sent:" << describe(error);
        }
    }
}

// Non-numeric ids are dropped; a successful hide triggers no reload here.
void ServiceFriendSource::hide(const QString& friendID)
{
    if (const std::optional<qint64> numeric = Friend::numericID(friendID))
        detach(postHide(*numeric));
}

QCoro::Task<> ServiceFriendSource::postHide(qint64 numericID)
{
    try {
        co_await whileAlive(&m_store, m_services.api.send(FriendAPI::hide(numericID)));
    } catch (const APIError& error) {
        // The service's own list and count put the friend back where it did not hide them.
        qCInfo(lcFriends) << "Friend not hidden:" << describe(error);
        m_store.refresh();
    }
}

void ServiceFriendSource::unhide(const QString& friendID)
{
    if (const std::optional<qint64> numeric = Friend::numericID(friendID))
        detach(postUnhide(*numeric));
}

QCoro::Task<> ServiceFriendSource::postUnhide(qint64 numericID)
{
    // A flag rather than work in the catch block, because C++ does not allow co_await inside a
    // handler and the failure path must await loadHidden.
    bool shown = true;
    try {
        co_await whileAlive(&m_store, m_services.api.send(FriendAPI::unhide(numericID)));
    } catch (const APIError& error) {
        qCInfo(lcFriends) << "Friend not shown again:" << describe(error);
        shown = false;
    }
    if (!shown) {
        // The friend is still hidden: put them back into the hidden section.
        co_await whileAlive(&m_store, m_store.loadHidden());
    }
    // Refreshed after success and failure alike, so the visible list shows the friend when the
    // service did show them again.
    m_store.refresh();
}

void ServiceFriendSource::unfriend(const QString& friendID)
{
    if (const std::optional<qint64> numeric = Friend::numericID(friendID))
        detach(postUnfriend(*numeric));
}

QCoro::Task<> ServiceFriendSource::postUnfriend(qint64 numericID)
{
    try {
        co_await whileAlive(&m_store, m_services.api.send(FriendAPI::unfriend(numericID)));
    } catch (const APIError& error) {
        qCInfo(lcFriends) << "Friendship not ended:" << describe(error);
        m_store.refresh();
    }
}

QCoro::Task<bool> ServiceFriendSource::loadHidden()
{
    // Signed out there is no answer it could keep.
    if (!m_services.isSignedIn())
        co_return false;
    const quint64 session = m_session;
    try {
        const FriendAPI::List list
            = co_await whileAlive(&m_store, m_services.api.send(FriendAPI::list(true)));
        // Dropped when the session moved while the request ran; there is no cancel token here, so
        // only a sign-in change stops it.
        if (!isCurrent(session))
            co_return false;
        const QDateTime now = m_services.clock.now();
        QList<Friend> hidden;
        for (const FriendAPI::Summary& summary : list.friends) {
            // The list asked for includes hidden friends, so visible ones are filtered out and the
            // count is the number kept, not the service's hiddenCount.
            if (summary.hidden)
                hidden.append(Friend::fromServer(summary, now, m_services.decorations));
        }
        m_store.hiddenCount = int(hidden.size());
        m_store.hiddenFriends = std::move(hidden);
        co_return true;
    } catch (const APIError& error) {
        qCInfo(lcFriends) << "Hidden friends not loaded:" << describe(error);
        co_return false;
    }
}

QCoro::Task<> ServiceFriendSource::loadTogether(Friend with, CancelToken cancel)
{
    const QString friendID = with.id;
    const std::optional<qint64> numeric = Friend::numericID(friendID);
    if (!numeric || !m_services.isSignedIn())
        co_return;
    const quint64 session = m_session;
    try {
        const FriendAPI::Together record = co_await whileAlive(
            &m_store, m_services.api.send(FriendAPI::together(*numeric, FriendStore::togetherWeeks), cancel));
        if (!isCurrent(session) || cancel.isCancelled())
            co_return;
        const QTimeZone zone = m_services.calendar.timeZone();
        TogetherDays days;
        // Worked example: 2024-02-31 is built as 2024-02-01 plus 30 days, giving 2024-03-02 from
        // the start of that day in the user's time zone.
        for (const FriendAPI::Together::Day& day : record.days) {
            // A day past the month's end (2024-02-31) counts on into the next month.
            const QDateTime start
                = QDate(day.date.year(), day.date.month(), 1).addDays(day.date.day() - 1).startOfDay(zone);
            // An impossible month, such as 13, leaves the date invalid and the day is skipped.
            if (!start.isValid())
                continue;
            const int minutes = countFrom(day.minutes);
            const auto existing = days.constFind(start);
            // Days that land on the same start keep the larger count: 30 and 45 minutes for
            // 2024-03-02, or for 2024-02-31 and 2024-03-02, keep 45.
            if (existing == days.constEnd() || *existing < minutes)
                days.insert(start, minutes);
        }
        QHash<QString, TogetherDays> records = m_store.together();
        records.insert(friendID, days);
        m_store.together = std::move(records);
    } catch (const APIError& error) {
        if (!cancel.isCancelled())
            qCInfo(lcFriends) << "Together record not loaded:" << describe(error);
    }
}

QCoro::Task<std::optional<QString>> ServiceFriendSource::join(QString code)
{
    const quint64 session = m_session;
    qint64 added = 0;
    try {
        APIRequest<FriendAPI::Added> request = FriendAPI::add(code);
        added = (co_await whileAlive(&m_store, m_services.api.send(std::move(request)))).id;
    } catch (const APIError& error) {
        // The invite page shows why: nothing for the log beyond debugging.
        qCDebug(lcFriends) << "Not joined:" << describe(error);
        co_return error.errorDescription();
    } catch (const ContextEnded&) {
        // ContextEnded is rethrown rather than returned as a message, unlike every other failure.
        throw;
    } catch (...) {
        qCDebug(lcFriends) << "Not joined: the request could not be made";
        co_return retryLaterMessage;
    }
    try {
        // A friend the user had hidden becomes visible again.
        co_await whileAlive(&m_store, m_services.api.send(FriendAPI::unhide(added)));
    } catch (const APIError& error) {
        // A failed unhide does not fail the join: the friendship stands and none is still
        // returned.
        qCInfo(lcFriends) << "New friend not shown:" << describe(error);
    }
    // The list is reloaded only while the user who joined is still signed in.
    if (isCurrent(session))
        co_await load(CancelToken());
    co_return std::nullopt;
}

int ServiceFriendSource::togetherDaysThisWeek() const
{
    return m_store.serverTogetherDays();
}

} // namespace kerplin
