#include "TestMain.h"
#include "TestService.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>

using namespace kerplin::testservice;

namespace {

const QString segmentsPath = QStringLiteral("/api/v1/activity/segments");
constexpr int runs = 20;
// Virtual seconds per real second in the driver: its one-second samples come every 2 ms and
// its five-minute uploads every 600 ms.
constexpr int speed = 500;

struct Saved
{
    qint64 startMs = 0;
    qint64 endMs = 0;
};

// The latest saved form of every stretch the driver logged.
QHash<QString, Saved> readLog(const QString& path)
{
    QHash<QString, Saved> saved;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return saved;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3)
            continue;
        Saved& entry = saved[QString::fromLatin1(fields[0])];
        entry.startMs = fields[1].toLongLong();
        entry.endMs = std::max(entry.endMs, fields[2].toLongLong());
    }
    return saved;
}

qint64 wholeSeconds(qint64 ms)
{
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

} // namespace

// The driver is killed at random moments while the service fails a third of the uploads; no
// saved stretch may be lost, duplicated, cut short or made to overlap another.
class ActivityCrashTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedTwentyTimes()
    {
        TestService service;
        QVERIFY(service.start());
        service.setAccessTokenLifetime(2 * 86400);
        const TestService::SignedInUser user = service.createSignedInUser();
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("Kerplin.json"));
        const QString log = dir.filePath(QStringLiteral("saved.log"));

        const quint32 seed = 20260304;
        QRandomGenerator random(seed);
        // Every third upload fails (an error status or a dropped connection); the others are
        // answered late, to widen the moments at which a kill finds a request in flight.
        int planned = 0;
        const auto planNext = [&] {
            Fault fault = Fault::delay(random.bounded(0, 250));
            if (planned % 3 == 2) {
                const int delay = fault.delayMs;
                fault = planned % 2 ? Fault::error(500, QStringLiteral("BOOM")) : Fault::dropConnection();
                fault.delayMs = delay;
            }
            ++planned;
            service.injectFault(QStringLiteral("POST"), segmentsPath, fault.only(1));
        };
        planNext();
        const QMetaObject::Connection planner
            = connect(&service, &TestService::requestAnswered, this, [&](const LoggedRequest& request) {
                  if (request.path == segmentsPath)
                      planNext();
              });

        const qint64 origin = QDateTime::currentMSecsSinceEpoch();
        // Three days back, so that every stretch lies in the service's past.
        const qint64 start = (origin / 1000 - 3 * 86400) * 1000;
        const auto runDriver = [&](bool draining) {
            auto driver = std::make_unique<QProcess>();
            driver->setProcessChannelMode(QProcess::ForwardedChannels);
            QStringList args {"--settings", settings, "--log", log, "--base", service.baseUrl().toString(),
                "--access", user.tokens.accessToken, "--refresh", user.tokens.refreshToken, "--origin",
                QString::number(origin), "--start", QString::number(start), "--speed", QString::number(speed),
                "--seed", QString::number(seed)};
            if (draining)
                args << "--drain";
            driver->start(QStringLiteral(KERPLIN_ACTIVITY_DRIVER), args);
            return driver;
        };

        for (int run = 0; run < runs; ++run) {
            const auto driver = runDriver(false);
            QVERIFY(driver->waitForStarted());
            QTest::qWait(random.bounded(200, 1100));
            QCOMPARE(driver->state(), QProcess::Running);
            driver->kill();
            QVERIFY(driver->waitForFinished());
        }

        disconnect(planner);
        service.clearFaults();
        const auto drainer = runDriver(true);
        QVERIFY(QTest::qWaitFor([&] { return drainer->state() == QProcess::NotRunning; }, 60'000));
        QCOMPARE(drainer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(drainer->exitCode(), 0);

        // What the service holds is exactly what was saved last, stretch by stretch; stretches
        // without length in whole seconds are never worth sending.
        const QHash<QString, Saved> saved = readLog(log);
        QHash<QString, ActivityLedger::Interval> expected;
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            const ActivityLedger::Interval interval {wholeSeconds(it->startMs), wholeSeconds(it->endMs)};
            if (interval.second > interval.first)
                expected.insert(it.key(), interval);
        }
        const ActivityLedger& ledger = service.user(user.userId)->activity;
        QVERIFY(!expected.isEmpty());
        QStringList differences;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const auto held = ledger.segments().constFind(it.key());
            if (held == ledger.segments().cend())
                differences << QStringLiteral("%1 missing").arg(it.key());
            else if (*held != *it)
                differences << QStringLiteral("%1 held as %2-%3, saved as %4-%5")
                                   .arg(it.key())
                                   .arg(held->first)
                                   .arg(held->second)
                                   .arg(it->first)
                                   .arg(it->second);
        }
        for (auto it = ledger.segments().cbegin(); it != ledger.segments().cend(); ++it) {
            if (!expected.contains(it.key()))
                differences << QStringLiteral("%1 never saved with a length").arg(it.key());
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.mid(0, 10).join("; ")));

        // Nor did the service ever hear of a later end than it keeps: a stretch sent as far as it
        // had grown must not come back shorter after a crash.
        const QList<LoggedRequest> uploads = service.requests(QStringLiteral("POST"), segmentsPath);
        for (const LoggedRequest& request : uploads) {
            for (const QJsonValue& value : request.json().value(QStringLiteral("segments")).toArray()) {
                const QJsonObject segment = value.toObject();
                const QString id = segment.value(QStringLiteral("clientSegmentId")).toString();
                const qint64 end
                    = QDateTime::fromString(segment.value(QStringLiteral("end")).toString(), Qt::ISODate)
                          .toSecsSinceEpoch();
                // Against every saved end (a stretch shorter than a whole second is never sent).
                if (!saved.contains(id) || end > wholeSeconds(saved.value(id).endMs))
                    differences << QStringLiteral("%1 was sent ending at %2, later than it was kept")
                                       .arg(id)
                                       .arg(end);
            }
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.mid(0, 10).join("; ")));

        QList<ActivityLedger::Interval> intervals = expected.values();
        std::sort(intervals.begin(), intervals.end());
        for (qsizetype i = 1; i < intervals.size(); ++i)
            QVERIFY2(intervals[i].first >= intervals[i - 1].second, "two stretches overlap");

        int accepted = 0;
        int refused = 0;
        int dropped = 0;
        for (const LoggedRequest& request : uploads) {
            accepted += request.status == 200 ? 1 : 0;
            refused += request.status >= 500 ? 1 : 0;
            dropped += request.dropped ? 1 : 0;
        }
        qInfo("%d runs killed over %lld virtual minutes; %d upload requests: %d accepted, %d answered 500, "
              "%d dropped (by the service or a killed driver); %lld stretches saved, %lld on the service",
            runs, (QDateTime::currentMSecsSinceEpoch() - origin) * speed / 60'000, int(uploads.size()),
            accepted, refused, dropped, qint64(saved.size()), qint64(ledger.segmentCount()));
    }
};

KERPLIN_TEST(ActivityCrashTest)
#include "ActivityCrashTest.moc"
