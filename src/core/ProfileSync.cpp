#include "ProfileSync.h"

#include "api/APIClient.h"
#include "base/DefaultsStore.h"
#include "base/UserCalendar.h"
#include "base/WhileAlive.h"
#include "core/AppState.h"
#include "core/AuthSession.h"
#include "core/CoreLogging.h"
#include "model/RawValue.h"

#include <QLoggingCategory>
#include <QTimeZone>
#include <QTimer>

namespace kerplin {

namespace {

// True when `value` equals the previous assignment; otherwise it becomes the previous one. The
// first assignment is never a repeat.
template <typename T>
bool isRepeat(std::optional<T>& previous, const T& value)
{
    if (previous && *previous == value)
        return true;
    previous = value;
    return false;
}

} // namespace

const QString ProfileSync::unsentPetKindKey = QStringLiteral("profile.unsentPetKind");
const QString ProfileSync::unsentDecorationKey = QStringLiteral("profile.unsentDecoration");
const QString ProfileSync::retryLaterMessage = QStringLiteral("잠시 뒤에 다시 시도해 주세요");

ProfileSync::ProfileSync(AppState& state, Published<bool>& isSignedIn, APIClient& api, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_isSignedIn(isSignedIn)
    , m_api(api)
{
    const auto raiseChanged = [this](const bool&) { Q_EMIT changed(); };
    isSavingNickname.subscribe(this, raiseChanged);
    isRegenerating.subscribe(this, raiseChanged);
}

void ProfileSync::start()
{
    if (std::exchange(m_started, true))
        return;
    m_isSignedIn.subscribe(this,
        [this](const bool& signedIn) {
            if (signedIn)
                refresh();
            else
                signedOut();
        },
        {.currentFirst = true, .dropRepeats = true});

    // The first choice after start goes up even when it equals the value of the moment: the
    // service may hold another one. Only a repeat of the previous assignment is dropped.
    m_state.petKind.subscribe(this, [this](const PetKind& kind) {
        if (!isRepeat(m_lastPetKind, kind) && !m_applyingServerValues) {
            m_state.defaults().setString(unsentPetKindKey, rawValue(kind));
            runSoon([this] { return sendUnsentPetKind(); });
        }
    });

    m_state.wornDecorationID.subscribe(this, [this](const std::optional<QString>& decoration) {
        // Signed out there is no profile to change; the next load pushes the one worn then.
        if (!isRepeat(m_lastDecoration, decoration) && m_isSignedIn()) {
            m_state.defaults().setString(unsentDecorationKey, decoration.value_or(QString()));
            runSoon([this] { return sendUnsentDecoration(); });
        }
    });
}

void ProfileSync::refresh()
{
    m_load.cancel();
    const CancelToken cancel;
    m_load = cancel;
    runSoon([this, cancel] { return load(cancel); });
}

void ProfileSync::runSoon(std::function<QCoro::Task<>()> job)
{
    ++m_jobs;
    QTimer::singleShot(0, this, [this, job = std::move(job)] { countJob(job()); });
}

QCoro::Task<> ProfileSync::countJob(QCoro::Task<> job)
{
    co_await whileAlive(this, std::move(job));
    --m_jobs;
}

QCoro::Task<> ProfileSync::load(CancelToken cancel)
{
    co_await whileAlive(this, sendUnsentPetKind(cancel));
    if (cancel.isCancelled())
        co_return;
    co_await whileAlive(this, sendUnsentDecoration(cancel));
    if (cancel.isCancelled())
        co_return;

    std::optional<MeAPI::User> record;
    try {
        record = co_await whileAlive(this, m_api.send(MeAPI::me(), cancel));
        if (cancel.isCancelled())
            co_return;

        DefaultsStore& defaults = m_state.defaults();
        const std::optional<QString> worn = m_state.wornDecorationID();
        if (!defaults.contains(unsentDecorationKey) && worn != record->decoration) {
            MeAPI::Update update;
            update.decoration = worn.value_or(QString());
            record = co_await whileAlive(this, m_api.send(MeAPI::update(update), cancel));
            if (cancel.isCancelled())
                co_return;
        }

        // A zone given by rule (TZ="KST-9") has no id the service could know; sending it would
        // be refused every time and no load would ever be applied.
        const QByteArray zoneID = m_state.calendar().timeZone().id();
        const QString zone = QString::fromUtf8(zoneID);
        if (QTimeZone::isTimeZoneIdAvailable(zoneID) && zone != record->timezone) {
            MeAPI::Update update;
            update.timezone = zone;
            record = co_await whileAlive(this, m_api.send(MeAPI::update(update), cancel));
            if (cancel.isCancelled())
                co_return;
        }
    } catch (const APIError& error) {
        // Nothing of a failed load is applied; the next load tries again.
        qCDebug(lcProfile).noquote() << "load failed:" << error.logSummary();
        co_return;
    }
    apply(*record);
}

QCoro::Task<> ProfileSync::sendUnsentPetKind(CancelToken cancel)
{
    return sendUnsent(
        unsentPetKindKey, m_petKindSends,
        [](const QString& text) -> std::optional<MeAPI::Update> {
            const std::optional<PetKind> kind = fromRawValue<PetKind>(text);
            if (!kind)
                return std::nullopt;
            MeAPI::Update update;
            update.petKind = kind;
            return update;
        },
        std::move(cancel));
}

QCoro::Task<> ProfileSync::sendUnsentDecoration(CancelToken cancel)
{
    return sendUnsent(
        unsentDecorationKey, m_decorationSends,
        [](const QString& text) -> std::optional<MeAPI::Update> {
            MeAPI::Update update;
            update.decoration = text;
            return update;
        },
        std::move(cancel));
}

QCoro::Task<> ProfileSync::sendUnsent(QString key, SerialLane& lane,
    std::function<std::optional<MeAPI::Update>(const QString&)> makeUpdate, CancelToken cancel)
{
    // The lane resumes no job once the sync is gone.
    const SerialLane::Turn turn = co_await lane.enter();
    if (cancel.isCancelled())
        co_return;
    // Read only now: a value chosen while an earlier send was under way goes up in this one.
    const std::optional<QString> sent = m_state.defaults().stringValue(key);
    if (!sent)
        co_return;
    const std::optional<MeAPI::Update> update = makeUpdate(*sent);
    if (!update)
        co_return;
    try {
        co_await whileAlive(this, m_api.send(MeAPI::update(*update), cancel));
    } catch (const APIError& error) {
        qCDebug(lcProfile).noquote() << "change not sent:" << error.logSummary();
        if (error.isRetryable())
            co_return; // goes again with the next load
    }
    removeIfStill(key, *sent);
}

void ProfileSync::removeIfStill(const QString& key, const QString& sent)
{
    DefaultsStore& defaults = m_state.defaults();
    if (defaults.stringValue(key) == sent)
        defaults.remove(key);
}

void ProfileSync::apply(const MeAPI::User& record)
{
    m_applyingServerValues = true;
    m_state.nickname = record.nickname.value_or(QString());
    // A local choice still waiting to go up wins over the service's.
    const std::optional<QString> unsent = m_state.defaults().stringValue(unsentPetKindKey);
    if (!unsent || !fromRawValue<PetKind>(*unsent)) {
        if (const std::optional<PetKind> kind = fromRawValue<PetKind>(record.petKind.toLower()))
            m_state.petKind = *kind;
    }
    setInviteCode(record.inviteCode);
    m_applyingServerValues = false;
}

void ProfileSync::setInviteCode(const QString& code)
{
    Q_EMIT inviteCodeChanged(code);
}

void ProfileSync::signedOut()
{
    m_load.cancel();
    DefaultsStore& defaults = m_state.defaults();
    defaults.remove(unsentPetKindKey);
    defaults.remove(unsentDecorationKey);
    Q_EMIT inviteCodeChanged(std::nullopt);
}

void ProfileSync::saveNickname(QString typed)
{
    QCoro::Task<> running = sendNickname(std::move(typed));
    Q_UNUSED(running);
}

void ProfileSync::regenerateInviteCode()
{
    QCoro::Task<> running = sendRegenerate();
    Q_UNUSED(running);
}

QCoro::Task<> ProfileSync::sendNickname(QString typed)
{
    const QString nickname = typed.trimmed();
    if (nickname == m_state.nickname()) {
        Q_EMIT nicknameAnswered(std::nullopt);
        co_return;
    }
    MeAPI::Update update;
    update.nickname = nickname;
    // A save outlived by its sync ends inside answerUser, as every request of it does.
    const std::optional<QString> message = co_await answerUser<MeAPI::User>(
        isSavingNickname, MeAPI::update(update), [this](const MeAPI::User& record) { apply(record); });
    Q_EMIT nicknameAnswered(message);
}

QCoro::Task<> ProfileSync::sendRegenerate()
{
    const std::optional<QString> message
        = co_await answerUser<MeAPI::InviteCode>(isRegenerating, MeAPI::regenerateInviteCode(),
            [this](const MeAPI::InviteCode& answer) { setInviteCode(answer.inviteCode); });
    Q_EMIT inviteCodeAnswered(message);
}

template <typename Response>
QCoro::Task<std::optional<QString>> ProfileSync::answerUser(
    Published<bool>& waiting, APIRequest<Response> request, std::function<void(const Response&)> taken)
{
    waiting = true;
    std::optional<QString> message;
    try {
        const Response answer = co_await whileAlive(this, m_api.send(std::move(request)));
        taken(answer);
    } catch (const APIError& error) {
        qCDebug(lcProfile).noquote() << "request failed:" << error.logSummary();
        message = error.errorDescription();
    } catch (const ContextEnded&) {
        throw;
    } catch (...) {
        qCDebug(lcProfile).noquote() << "request failed:" << APIError::logSummary(std::current_exception());
        message = retryLaterMessage;
    }
    waiting = false;
    co_return message;
}

} // namespace kerplin
