#include "ActivitySync.h"

#include "api/APIClient.h"
#include "api/ActivityAPI.h"
#include "api/MeAPI.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "base/UserCalendar.h"
#include "base/WhileAlive.h"
#include "core/AppState.h"
#include "core/CoreLogging.h"

#include <QHash>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

namespace kerplin {

namespace {
// A log line about `n` stretches: `one` for a single one, else `many`; "%1" stands for n.
QString aboutStretches(qsizetype n, const char* one, const char* many)
{
    return QString::fromUtf8(n == 1 ? one : many).arg(n);
}
// The service's answer to a batch it will never take; other failures leave the batch queued.
const QString invalidInputCode = QStringLiteral("INVALID_INPUT");
} // namespace

const QString ActivitySync::pendingSegmentsKey = QStringLiteral("activity.pendingSegments");
const QString ActivitySync::pendingSegmentsAccountKey = QStringLiteral("activity.pendingSegmentsAccount");
const QString ActivitySync::keptSegmentsKey = QStringLiteral("activity.keptSegments");

ActivitySync::ActivitySync(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
    DefaultsStore& defaults = m_services.state.defaults();
    const auto stored = defaults.bytesValue(pendingSegmentsKey);
    if (stored) {
        if (auto entries = ActivityQueue::fromJson(*stored))
            m_queue.restore(std::move(*entries));
    }
    m_accountID = defaults.integerValue(pendingSegmentsAccountKey);
    if (const auto kept = defaults.bytesValue(keptSegmentsKey)) {
        if (auto read = KeptSegments::fromJson(*kept)) {
            m_kept = std::move(*read);
            const qsizetype before = m_kept.size();
            m_kept.dropEndingBefore(m_services.state.clock().now().addSecs(-longestKeptSeconds));
            if (m_kept.size() != before)
                saveKept();
        } else {
            qCWarning(lcActivity) << "the kept stretches do not read; they stay stored as they are";
        }
    }
}

void ActivitySync::start()
{
    if (m_started)
        return;
    m_started = true;
    m_services.isSignedIn.subscribe(this, [this](const bool& signedIn) { signedInChanged(signedIn); },
        {.currentFirst = true, .dropRepeats = true});
    m_uploadTimer = m_services.scheduler.every(uploadInterval, this, [this] {
        upload(false);
        identifyAccount();
    });
    NotificationCenter::shared().observe(notifications::popoverDidOpen, this, [this](const QVariantMap&) {
        m_popoverOpen = true;
        popoverOpened();
    });
    NotificationCenter::shared().observe(
        notifications::popoverDidClose, this, [this](const QVariantMap&) { m_popoverOpen = false; });
}

void ActivitySync::signedInChanged(bool signedIn)
{
    if (signedIn && m_services.tokenStore.load()) {
        m_isRecording = true;
        ++m_recordings;
        // From the event loop: the flag does not hold its new value yet. Signing in from the
        // open panel loads what its opening would have loaded, had the user been signed in then.
        QTimer::singleShot(0, this, [this] {
            if (m_popoverOpen)
                popoverOpened();
            else
                upload(false);
            identifyAccount();
        });
        return;
    }
    // Signed out, or signed in without an account (the sample friends): nothing is recorded.
    if (m_queue.closeOpenSegment())
        save();
    m_isRecording = false;
    // The tokens the queue went with are gone (refused, or lost with a crash before the queue
    // was set aside): it waits for its account, which no other sign-in may take it for.
    if (!m_queue.isEmpty() && m_accountID && !m_services.tokenStore.load())
        keepForNextSignIn();
}

void ActivitySync::observe(std::optional<double> idleSeconds, const QDateTime& now)
{
    if (!m_isRecording)
        return;
    if (m_queue.observe(idleSeconds, now))
        save();
    if (++m_unsavedSamples >= samplesPerSave)
        save();
}

void ActivitySync::save()
{
    m_unsavedSamples = 0;
    DefaultsStore& defaults = m_services.state.defaults();
    defaults.setBytes(pendingSegmentsKey, m_queue.toJson());
    // Work not yet sent goes to disk at once, not with the settings' next settled burst: what
    // goes up must be stored first, and a crash must not lose what was saved.
    defaults.sync();
}

void ActivitySync::reset()
{
    m_queue.clear();
    m_loadedDays.clear();
    // The next sign-in may be another account's.
    m_accountID.reset();
    m_services.state.defaults().remove(pendingSegmentsAccountKey);
    save();
}

void ActivitySync::saveKept()
{
    DefaultsStore& defaults = m_services.state.defaults();
    if (m_kept.isEmpty())
        defaults.remove(keptSegmentsKey);
    else
        defaults.setBytes(keptSegmentsKey, m_kept.toJson());
    defaults.sync();
}

void ActivitySync::keepForNextSignIn()
{
    m_queue.closeOpenSegment();
    if (!m_queue.isEmpty()) {
        if (m_accountID) {
            m_kept.keep(*m_accountID, m_queue.entries());
            m_kept.dropEndingBefore(m_services.state.clock().now().addSecs(-longestKeptSeconds));
            // Stored before the queue is emptied: a crash in between keeps them twice at worst,
            // and the service takes a stretch it knows again without counting it twice.
            saveKept();
            qCInfo(lcActivity).noquote()
                << aboutStretches(m_queue.size(), "%1 stretch kept for the next sign-in of its account",
                       "%1 stretches kept for the next sign-in of their account");
        } else {
            qCWarning(lcActivity).noquote() << aboutStretches(m_queue.size(),
                "%1 stretch dropped: signed out before the service named its account",
                "%1 stretches dropped: signed out before the service named their account");
        }
    }
    reset();
}

QCoro::Task<> ActivitySync::identifyAccount()
{
    if (m_accountID || !m_isRecording || m_isIdentifying)
        co_return;
    m_isIdentifying = true;
    const quint64 recording = m_recordings;
    std::optional<MeAPI::User> answer;
    try {
        answer = co_await whileAlive(this, m_services.client.send(MeAPI::me()));
    } catch (const APIError& error) {
        qCDebug(lcActivity).noquote() << "account lookup failed:" << error.logSummary();
        // Asked again with the next upload; meanwhile the queue goes up all the same, as it
        // belongs to the tokens in use whoever they name.
    }
    m_isIdentifying = false;
    if (!answer)
        co_return;
    const MeAPI::User& me = *answer;
    // Only for the sign-in it was asked under: signed out and in again meanwhile, the answer
    // may name the account before.
    if (m_accountID || !m_isRecording || recording != m_recordings)
        co_return;
    m_accountID = me.id;
    m_services.state.defaults().setInteger(pendingSegmentsAccountKey, me.id);
    if (m_kept.isEmpty())
        co_return;
    QList<PendingSegment> own = m_kept.take(me.id);
    if (!m_kept.isEmpty()) {
        qCInfo(lcActivity).noquote() << aboutStretches(m_kept.size(),
            "%1 kept stretch of another account stays kept for it",
            "%1 kept stretches of other accounts stay kept for them");
    }
    if (own.isEmpty())
        co_return;
    qCInfo(lcActivity).noquote() << aboutStretches(own.size(),
        "%1 kept stretch goes up with its account's new sign-in",
        "%1 kept stretches go up with their account's new sign-in");
    m_queue.prependClosed(std::move(own));
    save();
    saveKept();
    upload(false);
}

QCoro::Task<> ActivitySync::upload(bool force, CancelToken cancel)
{
    if (!(m_isRecording || force) || m_isUploading)
        co_return;
    m_isUploading = true;

    const QDateTime now = m_services.state.clock().now();
    m_queue.dropClosedEndingBefore(now.addSecs(-longestKeptSeconds));
    // Signed: a "rejected" list naming stretches outside the batch can remove more entries than
    // the window held, which must not carry the window before the start of the queue.
    qsizetype index = 0;
    while (index < m_queue.size()) {
        const QList<ActivityAPI::Segment> batch = m_queue.batch(index, batchSize);
        index += batchSize;
        if (batch.isEmpty())
            continue;
        // What goes up is stored first, so the service never holds an end this computer lost
        // in a crash (the next start would send the shorter one over it).
        if (m_unsavedSamples > 0)
            save();

        QHash<QString, QDateTime> sentEnds;
        for (const ActivityAPI::Segment& segment : batch)
            sentEnds.insert(segment.clientSegmentId, segment.end);
        std::optional<ActivityAPI::UploadResponse> answer;
        bool dropBatch = false;
        try {
            answer = co_await whileAlive(this, m_services.client.send(ActivityAPI::upload(batch), cancel));
        } catch (const APIError& error) {
            // Kept for the next upload, unless the service refused the batch as such.
            qCDebug(lcActivity).noquote() << "upload failed:" << error.logSummary();
            dropBatch = !error.isRetryable() && error.kind() == APIError::Kind::server
                && error.code() == invalidInputCode;
        }
        if (!answer) {
            if (dropBatch) {
                const QList<QString> ids = sentEnds.keys();
                m_queue.dropClosed(QSet<QString>(ids.begin(), ids.end()));
                save();
            }
            break;
        }
        QSet<QString> rejected;
        for (const ActivityAPI::UploadResponse::Rejected& item : answer->rejected)
            rejected.insert(item.clientSegmentId);
        index = std::max<qsizetype>(0, index - m_queue.acknowledge(rejected, sentEnds));
        save();
    }
    m_isUploading = false;
}

QCoro::Task<> ActivitySync::flush(std::chrono::milliseconds timeout, bool force)
{
    save();
    CancelToken cancel;
    // Cut the run off at the timeout; its request in flight ends as cancelled.
    TimerHandle deadline = m_services.scheduler.after(timeout, this, [cancel]() mutable { cancel.cancel(); });
    co_await whileAlive(this, upload(force, cancel));
    deadline.cancel();
}

LocalDate ActivitySync::today() const
{
    return LocalDate::fromInstant(m_services.state.clock().now(), m_services.state.calendar().timeZone());
}

QCoro::Task<> ActivitySync::loadDaysIfNeeded(QDateTime instant)
{
    const LocalDate day = LocalDate::fromInstant(instant, m_services.state.calendar().timeZone());
    if (m_isRecording && !m_loadedDays.contains(day))
        co_await loadDays(day);
}

QCoro::Task<> ActivitySync::loadDays(LocalDate day)
{
    const LocalDate end = std::min(day, today());
    const LocalDate start = end.adding(-(loadedDayCount - 1));
    ActivityAPI::Days answer;
    try {
        answer = co_await whileAlive(this, m_services.client.send(ActivityAPI::days(start, end)));
    } catch (const APIError& error) {
        qCDebug(lcActivity).noquote() << "days not loaded:" << error.logSummary();
        co_return;
    }
    for (const ActivityAPI::Day& record : std::as_const(answer.days)) {
        m_services.state.day.applyServerRecord(record.date, record.seconds, record.slotBits());
        m_loadedDays.insert(record.date);
    }
}

QCoro::Task<> ActivitySync::loadWeek()
{
    ActivityAPI::Week week;
    try {
        week = co_await whileAlive(this, m_services.client.send(ActivityAPI::currentWeek()));
    } catch (const APIError& error) {
        qCDebug(lcActivity).noquote() << "week not loaded:" << error.logSummary();
        co_return;
    }
    // Days of one week: a count outside them is none the service can mean.
    Q_EMIT togetherDaysLoaded(static_cast<int>(std::clamp<qint64>(week.togetherDays, 0, 7)));
}

QCoro::Task<> ActivitySync::popoverOpened()
{
    if (!m_isRecording)
        co_return;
    co_await whileAlive(this, upload(false));
    co_await whileAlive(this, loadDays(today()));
    co_await loadWeek();
}

} // namespace kerplin
