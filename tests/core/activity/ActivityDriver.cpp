// Runs the real activity monitor and activity sync against a service, at many times real
// speed, over a settings file that outlives it: the crash test kills it at random moments and
// starts it again. Every stretch it stores is written to a log as "<id> <startMs> <endMs>", so
// the test knows what was ever saved.
//
//   activity_driver --settings FILE --log FILE --base URL --access TOKEN --refresh TOKEN
//                   --origin MS --start MS --speed N --seed N [--drain]
//
// Virtual time is start + (real time - origin) * speed. With --drain the user is away: the
// driver only uploads what is queued and exits with 0 once the queue is empty.

#include "FakeSecretBackend.h"
#include "SleepFor.h"
#include "VirtualCalendar.h"
#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "base/Published.h"
#include "core/ActivityMonitor.h"
#include "core/ActivityQueue.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"
#include "platform/IdleTimeSource.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <vector>

using namespace kerplin;
using kerplin::test::sleepFor;

namespace {

// Virtual time running `speed` times faster than the wall clock from `origin` on.
class FastClock final : public Clock
{
public:
    FastClock(qint64 originMs, qint64 startMs, int speed)
        : m_origin(originMs)
        , m_start(startMs)
        , m_speed(speed)
    { }
    QDateTime now() const override
    {
        const qint64 real = QDateTime::currentMSecsSinceEpoch() - m_origin;
        return QDateTime::fromMSecsSinceEpoch(m_start + real * m_speed, Qt::UTC);
    }

private:
    qint64 m_origin;
    qint64 m_start;
    int m_speed;
};

// Real timers whose delays are divided by the clock's speed.
class FastScheduler final : public Scheduler
{
public:
    explicit FastScheduler(int speed)
        : m_speed(speed)
    { }
    TimerHandle after(Ms delay, QObject* context, std::function<void()> fn) override
    {
        return Scheduler::main().after(scaled(delay), context, std::move(fn));
    }
    TimerHandle every(Ms interval, QObject* context, std::function<void()> fn) override
    {
        return Scheduler::main().every(std::max(Ms(1), scaled(interval)), context, std::move(fn));
    }

private:
    Ms scaled(Ms delay) const { return Ms(delay.count() / m_speed); }
    int m_speed;
};

// The user's input instants, the same for every run with the same seed: stretches of work with
// input every few seconds, and breaks, some bridged (under two minutes), some not.
class ScriptedUser final : public IdleTimeSource
{
public:
    ScriptedUser(const Clock& clock, qint64 startMs, quint32 seed, bool away)
        : m_clock(clock)
        , m_away(away)
    {
        QRandomGenerator random(seed);
        qint64 t = startMs - 3600'000;
        const qint64 end = startMs + 2 * 86400'000LL;
        while (t < end) {
            const qint64 stretchEnd = t + random.bounded(20, 900) * 1000LL;
            for (; t < stretchEnd; t += random.bounded(1, 20) * 1000LL)
                m_inputs.push_back(t);
            const bool bridged = random.bounded(2) == 0;
            t += (bridged ? random.bounded(10, 110) : random.bounded(130, 900)) * 1000LL;
        }
    }
    std::optional<double> idleSeconds() override
    {
        if (m_away)
            return std::nullopt;
        const qint64 now = m_clock.now().toMSecsSinceEpoch();
        const auto next = std::upper_bound(m_inputs.begin(), m_inputs.end(), now);
        if (next == m_inputs.begin())
            return std::nullopt;
        return (now - *(next - 1)) / 1000.0;
    }

private:
    const Clock& m_clock;
    bool m_away;
    std::vector<qint64> m_inputs;
};

// Appends every stretch whose stored form changed to the log, at once on disk.
class SaveLog
{
public:
    explicit SaveLog(const QString& path)
        : m_file(path)
    {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }
    void record(const DefaultsStore& defaults)
    {
        const auto bytes = defaults.bytesValue(ActivitySync::pendingSegmentsKey);
        const auto entries = bytes ? ActivityQueue::fromJson(*bytes) : std::nullopt;
        if (!entries)
            return;
        QByteArray lines;
        for (const PendingSegment& entry : *entries) {
            const ActivityAPI::Segment& s = entry.segment;
            const qint64 end = s.end.toMSecsSinceEpoch();
            if (m_logged.value(s.clientSegmentId, -1) == end)
                continue;
            m_logged.insert(s.clientSegmentId, end);
            lines += s.clientSegmentId.toLatin1() + ' ' + QByteArray::number(s.start.toMSecsSinceEpoch())
                + ' ' + QByteArray::number(end) + '\n';
        }
        if (!lines.isEmpty())
            m_file.write(lines);
    }

private:
    QFile m_file;
    QHash<QString, qint64> m_logged;
};

// Uploads until the queue is empty; a run already in progress is waited out.
QCoro::Task<> drain(ActivitySync& sync)
{
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 100 && !sync.queue().isEmpty(); ++attempt) {
        co_await sync.flush(24h, false);
        co_await sleepFor(Scheduler::main(), 100ms, QCoreApplication::instance());
    }
    QCoreApplication::exit(sync.queue().isEmpty() ? 0 : 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    for (const char* name :
        {"settings", "log", "base", "access", "refresh", "origin", "start", "speed", "seed"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption(QStringLiteral("drain")));
    parser.process(app);
    const auto option = [&](const char* name) { return parser.value(QString::fromLatin1(name)); };
    const int speed = option("speed").toInt();
    const qint64 startMs = option("start").toLongLong();
    const bool draining = parser.isSet(QStringLiteral("drain"));

    DefaultsStore defaults(option("settings"));
    SaveLog log(option("log"));
    // What the last run stored, in case it was killed before it could log it.
    log.record(defaults);
    // Logged once the save is over: the queue is on disk by then.
    QObject::connect(
        &defaults, &DefaultsStore::valueChanged, &app,
        [&](const QString& key) {
            if (key == ActivitySync::pendingSegmentsKey)
                log.record(defaults);
        },
        Qt::QueuedConnection);

    FastClock clock(option("origin").toLongLong(), startMs, speed);
    FastScheduler scheduler(speed);
    test::VirtualCalendar calendar;
    AppState state(defaults, clock, calendar);
    test::FakeSecretBackend keyring;
    TokenStore tokenStore(keyring);
    tokenStore.save({option("access"), option("refresh"), QDateTime::currentDateTimeUtc().addDays(1)});
    APIClient client(QUrl(option("base")), tokenStore);

    Published<bool> signedIn(true);
    ActivitySync sync({state, client, tokenStore, scheduler, signedIn});
    ActivityMonitor monitor(state,
        std::make_unique<ScriptedUser>(clock, startMs, option("seed").toUInt(), draining), scheduler, clock);
    QObject::connect(&monitor, &ActivityMonitor::sampled,
        [&](std::optional<double> idle, const QDateTime& now) { sync.observe(idle, now); });
    sync.start();
    monitor.start();
    QTimer popover;
    if (draining) {
        QTimer::singleShot(0, &app, [&] { drain(sync); });
    } else {
        // The popover opens now and then: more uploads, more moments to be killed in.
        QObject::connect(&popover, &QTimer::timeout, &app, [&popover] {
            NotificationCenter::shared().post(notifications::popoverDidOpen);
            popover.start(QRandomGenerator::global()->bounded(100, 400));
        });
        popover.start(QRandomGenerator::global()->bounded(100, 400));
    }
    // Never left running should the test lose track of it.
    QTimer::singleShot(60'000, &app, [] { QCoreApplication::exit(2); });
    return app.exec();
}
