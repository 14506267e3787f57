#pragma once

#include "api/LocalDate.h"
#include "base/CancelToken.h"
#include "base/Published.h"
#include "base/Scheduler.h"
#include "core/ActivityQueue.h"
#include "core/KeptSegments.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace kerplin {

class APIClient;
class AppState;
class TokenStore;

// Turns the activity monitor's one-second samples into stretches of work, keeps every stretch
// the service has not acknowledged in a queue that survives restarts, and uploads that queue in
// batches; reads the user's own day records back into the application state and tells the week's
// days together (togetherDaysLoaded).
//
// It records only while the user is signed in with stored tokens. The stretch still growing is
// sent as far as it has grown and stays queued, to go again with its later end; it leaves the
// queue once it is closed and acknowledged with that end. Main thread only.
class ActivitySync final : public QObject
{
    Q_OBJECT
public:
    // What the sync works with; the application gives its own (see AppServices).
    struct Services
    {
        // Receives the service's day records; its clock, calendar and settings store are the
        // sync's too.
        AppState& state;
        APIClient& client;
        TokenStore& tokenStore;
        Scheduler& scheduler;
        // The one sign-in flag, followed from start() on.
        Published<bool>& isSignedIn;
    };

    // The settings key of the stored queue.
    static const QString pendingSegmentsKey;
    // The id of the account the stored queue belongs to, once the service has named it.
    static const QString pendingSegmentsAccountKey;
    // The stretches of accounts signed out without asking, kept for their next sign-in.
    static const QString keptSegmentsKey;
    static constexpr std::chrono::seconds uploadInterval {300};
    // The most stretches in one upload request.
    static constexpr qsizetype batchSize = 200;
    // Closed stretches that ended longer ago than this are dropped unsent.
    static constexpr qint64 longestKeptSeconds = 7 * 24 * 3600;
    // Samples between two saves of a growing stretch: a crash loses at most this many seconds.
    static constexpr int samplesPerSave = 30;
    // Days asked for by one load, ending with the day asked about.
    static constexpr int loadedDayCount = 31;

    // Reads the stored queue, every entry closed; a stored value that does not read gives an
    // empty queue and stays until the next save overwrites it. Writes nothing.
    explicit ActivitySync(Services services, QObject* parent = nullptr);

    // Follows the sign-in flag (its current value at once) and starts the upload timer and the
    // reaction to the popover opening. Runs once.
    void start();

    // One activity sample: the idle seconds (nothing when unknown) at `now`. Ignored unless
    // recording.
    void observe(std::optional<double> idleSeconds, const QDateTime& now);
    // Saves the queue and runs one upload, also while not recording when `force` is set; a run
    // still going after `timeout` is cancelled, its request in flight aborted. Returns when that
    // run has ended, and at once when another run is already in progress.
    QCoro::Task<> flush(std::chrono::milliseconds timeout, bool force);
    // Forgets the queue and the loaded days and saves the empty queue (sign-out).
    void reset();
    // As reset(), after a sign-out the user did not ask for: the queued stretches are kept under
    // the id of their account and go up when that account signs in again within
    // longestKeptSeconds; another account never sends them. Without a known account they are
    // dropped, as nobody could tell whose they are.
    void keepForNextSignIn();
    // Loads the month ending with the local day of `instant` unless that day is loaded already
    // or the sync is not recording.
    QCoro::Task<> loadDaysIfNeeded(QDateTime instant);

    bool isRecording() const { return m_isRecording; }
    const ActivityQueue& queue() const { return m_queue; }
    const KeptSegments& keptSegments() const { return m_kept; }
    // The account the queue belongs to, as far as the service has named it.
    std::optional<qint64> accountID() const { return m_accountID; }
    const QSet<LocalDate>& loadedDays() const { return m_loadedDays; }

Q_SIGNALS:
    // The service's count of this week's days worked together with friends, 0 to 7.
    void togetherDaysLoaded(int days);

private:
    void signedInChanged(bool signedIn);
    void save();
    void saveKept();
    // While recording: asks the service whose the tokens are, when not known yet, then puts
    // the stretches kept for that account before the queue and uploads. Nothing happens when
    // the service can't say; the next upload interval asks again.
    QCoro::Task<> identifyAccount();
    // One upload run: batches of the queue in order until the queue ends or a request fails.
    QCoro::Task<> upload(bool force, CancelToken cancel = CancelToken());
    // The service's records of the 31 days ending with `day` (today at the latest), merged.
    QCoro::Task<> loadDays(LocalDate day);
    QCoro::Task<> loadWeek();
    QCoro::Task<> popoverOpened();
    LocalDate today() const;

    Services m_services;
    ActivityQueue m_queue;
    KeptSegments m_kept;
    std::optional<qint64> m_accountID;
    QSet<LocalDate> m_loadedDays;
    bool m_isRecording = false;
    // Counts the times recording started: one per sign-in.
    quint64 m_recordings = 0;
    // Between the popover's opening and closing notices.
    bool m_popoverOpen = false;
    bool m_isUploading = false;
    bool m_isIdentifying = false;
    bool m_started = false;
    int m_unsavedSamples = 0;
    TimerHandle m_uploadTimer;
};

} // namespace kerplin
