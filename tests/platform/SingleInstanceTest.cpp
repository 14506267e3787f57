#include "platform/SingleInstance.h"

#include "AuthHelperProcess.h"
#include "TestMain.h"
#include "VirtualMonotonicClock.h"
#include "VirtualScheduler.h"
#include "platform/BootClock.h"
#include "platform/HandOverServer.h"
#include "platform/InstanceMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtEndian>

#include <array>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kerplin;
using namespace kerplin::test;
using Outcome = SingleInstance::Outcome;

namespace {

// The settings file of a profile of its own; its folder is not made yet.
QString freshKey()
{
    static QTemporaryDir profiles;
    return profiles.filePath(
        QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("/Kerplin.json"));
}

// A second start of the application, run to its end while this process keeps serving.
HelperRun secondStart(
    const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    auto process = startHelper(QStringList {QStringLiteral("instance")} + args, env);
    HelperRun run;
    run.finished = QTest::qWaitFor([&] { return process->state() == QProcess::NotRunning; }, 15000);
    run.exitCode = process->exitCode();
    run.lines
        = QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

const HelperRun forwarded {true, 0, {QStringLiteral("forwarded")}};

QProcessEnvironment withRuntimeFolder(const QString& folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    return env;
}

// A hand-over of `urls` stamped `sentAgo` before `clock`'s now, as this build sends it.
QByteArray messageOf(const QStringList& urls, const MonotonicClock& clock = BootClock::system(),
    std::chrono::milliseconds sentAgo = {})
{
    return InstanceMessage::encode(
        urls, QDateTime::currentDateTimeUtc(), *clock.now() - sentAgo, SingleInstance::handOverTimeout);
}

// A connection to `running` that hands over `urls` stamped `sentAgo` before its clock's now.
std::unique_ptr<QLocalSocket> handOverTo(const SingleInstance& running, const MonotonicClock& clock,
    const QStringList& urls, std::chrono::milliseconds sentAgo = {})
{
    auto peer = std::make_unique<QLocalSocket>();
    peer->connectToServer(running.socketPath());
    [&] { QVERIFY(peer->waitForConnected(3000)); }();
    peer->write(messageOf(urls, clock, sentAgo));
    peer->flush();
    return peer;
}

// What this process logs under kerplin.instance, its debug lines too, while one of these lives.
class InstanceLog
{
public:
    InstanceLog()
    {
        s_log = this;
        s_previousHandler = qInstallMessageHandler(&handle);
        s_previousFilter = QLoggingCategory::installFilter(&filter);
    }
    ~InstanceLog()
    {
        QLoggingCategory::installFilter(s_previousFilter);
        qInstallMessageHandler(s_previousHandler);
        s_log = nullptr;
    }
    InstanceLog(const InstanceLog&) = delete;
    InstanceLog& operator=(const InstanceLog&) = delete;

    bool contains(QLatin1String text) const { return m_lines.join(u'\n').contains(text); }

private:
    static constexpr const char* category = "kerplin.instance";

    static void filter(QLoggingCategory* c)
    {
        if (s_previousFilter)
            s_previousFilter(c);
        if (qstrcmp(c->categoryName(), category) == 0)
            c->setEnabled(QtDebugMsg, true);
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_log && qstrcmp(context.category, category) == 0)
            s_log->m_lines << text;
        if (type != QtDebugMsg && s_previousHandler)
            s_previousHandler(type, context, text);
    }

    static inline InstanceLog* s_log = nullptr;
    static inline QtMessageHandler s_previousHandler = nullptr;
    static inline QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
    QStringList m_lines;
};

// The helper's own instance, once it runs: its socket's path, or empty.
QString awaitPrimary(QProcess& process)
{
    const QString line = nextLine(process);
    return line.startsWith(QLatin1String("primary ")) ? line.mid(8) : QString();
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void laterStartsForwardTheirUrls()
    {
        const QString key = freshKey();
        SingleInstance running(key);
        QSignalSpy urls(&running, &SingleInstance::urlsReceived);
        QSignalSpy activations(&running, &SingleInstance::activationRequested);
        QCOMPARE(running.start({}), Outcome::primary);
        QVERIFY(running.isPrimary());
        const auto othersMay = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(running.socketPath()).permissions() & othersMay, QFileDevice::Permissions());

        const QStringList given {
            QStringLiteral("kerplin://auth/callback?code=abc"), QStringLiteral("kerplin://invite/xyz")};
        QCOMPARE(secondStart(QStringList {key} + given), forwarded);
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.at(0).at(0).toStringList(), given);

        QCOMPARE(secondStart({key}), forwarded);
        QCOMPARE(activations.size(), 1);
        QCOMPARE(urls.size(), 1);

        // Another profile is another instance.
        auto other = startHelper({QStringLiteral("instance"), freshKey()});
        QVERIFY(nextLine(*other).startsWith(QLatin1String("primary ")));
        other->kill();
        other->waitForFinished();
    }

    void malformedMessageIsDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a message") << QByteArray("kerplin://invite/abc\n");
        QTest::newRow("oversized") << QByteArray::fromHex("7fffffff") + QByteArray(1024, '[');
    }
    void malformedMessageIsDropped()
    {
        QFETCH(QByteArray, bytes);
        const QString key = freshKey();
        SingleInstance running(key);
        QSignalSpy urls(&running, &SingleInstance::urlsReceived);
        QCOMPARE(running.start({}), Outcome::primary);

        QLocalSocket peer;
        peer.connectToServer(running.socketPath());
        QVERIFY(peer.waitForConnected(3000));
        peer.write(bytes);
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QVERIFY(peer.readAll().isEmpty());
        QCOMPARE(urls.size(), 0);

        // The instance goes on serving.
        QCOMPARE(secondStart({key, QStringLiteral("kerplin://invite/after")}), forwarded);
        QCOMPARE(urls.size(), 1);
    }

    void peerThatNeverFinishesIsCutOff()
    {
        VirtualScheduler scheduler;
        SingleInstance running(freshKey(), scheduler);
        QCOMPARE(running.start({}), Outcome::primary);
        QLocalSocket peer;
        peer.connectToServer(running.socketPath());
        QVERIFY(peer.waitForConnected(3000));
        peer.write(messageOf({QStringLiteral("kerplin://invite/abc")}).left(6));
        QTRY_COMPARE(scheduler.pendingCount(), 1);

        scheduler.advance(HandOverServer::receiveTimeout - Scheduler::Ms(1));
        QTest::qWait(20);
        QCOMPARE(peer.state(), QLocalSocket::ConnectedState);
        scheduler.advance(Scheduler::Ms(1));
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
    }

    // An instance stopped for longer than a later start waits (SIGSTOP, a debugger) must not act,
    // once it runs on, on what that start has already reported as failed.
    void aHandOverArrivingAfterItsStartGaveUpIsDropped_data()
    {
        QTest::addColumn<qint64>("sentAgo");
        QTest::addColumn<bool>("taken");
        const qint64 wait = SingleInstance::handOverTimeout.count();
        QTest::newRow("just in time") << wait << true;
        QTest::newRow("just too late") << wait + 1 << false;
        QTest::newRow("long after") << wait * 100 << false;
    }
    void aHandOverArrivingAfterItsStartGaveUpIsDropped()
    {
        QFETCH(qint64, sentAgo);
        QFETCH(bool, taken);
        VirtualMonotonicClock clock;
        SingleInstance running(freshKey(), Scheduler::main(), clock);
        QSignalSpy urls(&running, &SingleInstance::urlsReceived);
        QCOMPARE(running.start({}), Outcome::primary);

        const auto peer = handOverTo(
            running, clock, {QStringLiteral("kerplin://invite/abc")}, std::chrono::milliseconds(sentAgo));
        if (taken) {
            QTRY_COMPARE(peer->bytesAvailable(), 1);
            peer->write("y");
        }
        QTRY_COMPARE(peer->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(!peer->readAll().isEmpty(), taken);
        QCOMPARE(urls.size(), taken ? 1 : 0);
    }

    // Taken, a hand-over waits for its start's confirmation: a start that gave up (its instance
    // held up past its wait) reported failure, and what it does not confirm never happens.
    void aHandOverIsActedOnOnlyOnceItsStartConfirms_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("heldUp");
        QTest::addColumn<bool>("acted");
        QTest::newRow("confirmed") << QByteArray("y") << false << false << true;
        QTest::newRow("confirmed while the instance was held up") << QByteArray("y") << false << true << true;
        QTest::newRow("given up: closed") << QByteArray() << true << false << false;
        QTest::newRow("given up: left open") << QByteArray() << false << true << false;
        QTest::newRow("a wrong word") << QByteArray("n") << false << false << false;
    }
    void aHandOverIsActedOnOnlyOnceItsStartConfirms()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, closes);
        QFETCH(bool, heldUp);
        QFETCH(bool, acted);
        VirtualMonotonicClock clock;
        VirtualScheduler scheduler;
        SingleInstance running(freshKey(), scheduler, clock);
        QSignalSpy urls(&running, &SingleInstance::urlsReceived);
        QCOMPARE(running.start({}), Outcome::primary);

        const auto peer = handOverTo(running, clock, {QStringLiteral("kerplin://invite/abc")});
        QTRY_COMPARE(peer->bytesAvailable(), 1);
        QCOMPARE(peer->read(1), QByteArray(1, InstanceMessage::takenOnceConfirmed));
        QCOMPARE(urls.size(), 0);
        if (!answer.isEmpty()) {
            peer->write(answer);
            peer->flush();
        }
        if (closes)
            peer->disconnectFromServer();
        // Held up, the instance's cut-off is due before it has looked at the socket again.
        if (heldUp)
            scheduler.advance(HandOverServer::receiveTimeout);
        else
            QTest::qWait(50);
        scheduler.advance(HandOverServer::receiveTimeout);
        QTRY_COMPARE(peer->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(urls.size(), acted ? 1 : 0);
    }

    // However the running instance is held up while a later start hands over (stopped before the
    // start connects, at moments spread over the hand-over, or as its handler, as slow as the
    // application's, runs), what the start reports is what happened: forwarded exactly when the
    // instance acted.
    void aFrozenInstanceActsExactlyOnWhatItsStartReported()
    {
        constexpr int rounds = 12;
        constexpr int timed = 10;
        struct Round
        {
            QString key;
            std::unique_ptr<QProcess> instance;
            std::unique_ptr<QProcess> start;
            bool stopped = false;
            bool resumed = false;
        };
        QProcessEnvironment slow = QProcessEnvironment::systemEnvironment();
        slow.insert(QStringLiteral("KERPLIN_TEST_HANDLER_MS"), QStringLiteral("300"));
        std::vector<Round> all(rounds);
        for (Round& round : all) {
            round.key = freshKey();
            round.instance = startHelper({QStringLiteral("instance"), round.key}, slow);
            QVERIFY(!awaitPrimary(*round.instance).isEmpty());
        }
        const auto stop = [](Round& round) {
            ::kill(static_cast<pid_t>(round.instance->processId()), SIGSTOP);
            round.stopped = true;
        };
        stop(all[0]);
        for (int i = 0; i < rounds; ++i) {
            Round& round = all[size_t(i)];
            round.start = startHelper(
                {QStringLiteral("instance"), round.key, QStringLiteral("kerplin://invite/round%1").arg(i)});
            if (i > 0 && i < timed)
                QTimer::singleShot((i - 1) * 40, round.instance.get(), [&round, stop] { stop(round); });
        }
        // The last ones stop as their handler runs; each runs on once its start has reported.
        QVERIFY(QTest::qWaitFor(
            [&] {
                bool allResumed = true;
                for (int i = 0; i < rounds; ++i) {
                    Round& round = all[size_t(i)];
                    if (i >= timed && !round.stopped && round.instance->canReadLine())
                        stop(round);
                    if (round.stopped && !round.resumed && round.start->state() == QProcess::NotRunning) {
                        ::kill(static_cast<pid_t>(round.instance->processId()), SIGCONT);
                        round.resumed = true;
                    }
                    allResumed = allResumed && round.resumed;
                }
                return allResumed;
            },
            30000));

        int givenUp = 0;
        for (int i = 0; i < rounds; ++i) {
            Round& round = all[size_t(i)];
            const QString url = QStringLiteral("kerplin://invite/round%1").arg(i);
            const bool reported = round.start->exitCode() == 0;
            givenUp += reported ? 0 : 1;
            // A hand-over after it shows what the instance did with this one.
            QCOMPARE(secondStart({round.key, QStringLiteral("kerplin://invite/after")}), forwarded);
            QStringList acted;
            for (QString line = nextLine(*round.instance);
                 !line.isEmpty() && line != QLatin1String("urls kerplin://invite/after");
                 line = nextLine(*round.instance))
                acted << line;
            QCOMPARE(acted, reported ? QStringList {QStringLiteral("urls ") + url} : QStringList());
            round.instance->kill();
            round.instance->waitForFinished();
        }
        // Stopped before the start connected, an instance can only leave it waiting in vain.
        QVERIFY(givenUp > 0);
    }

    // An ending instance takes nothing. Two later starts at once (a sign-in's return and a plain
    // start) are told so and wait; once it has ended, one runs as the instance and the other
    // hands its addresses to that one.
    void laterStartsTakeTheEndingInstancesPlace()
    {
        const QString key = freshKey();
        auto running = std::make_unique<SingleInstance>(key);
        QCOMPARE(running->start({}), Outcome::primary);
        QSignalSpy urls(running.get(), &SingleInstance::urlsReceived);
        QSignalSpy activations(running.get(), &SingleInstance::activationRequested);
        running->setEnding();

        const QString address = QStringLiteral("kerplin://auth/callback?code=abc");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kerplin.instance.debug=true"));
        std::array<std::unique_ptr<QProcess>, 2> starts;
        const auto endStarts = qScopeGuard([&starts] {
            for (const auto& start : starts) {
                if (start) {
                    start->kill();
                    start->waitForFinished();
                }
            }
        });
        std::array<QByteArray, 2> said;
        for (int i = 0; i < 2; ++i) {
            starts[i] = std::make_unique<QProcess>();
            starts[i]->setProcessEnvironment(env);
            starts[i]->start(helperPath(),
                QStringList {QStringLiteral("instance"), key}
                    + (i == 0 ? QStringList {address} : QStringList()));
        }
        const auto toldEnding = [&] {
            bool all = true;
            for (int i = 0; i < 2; ++i) {
                said[i] += starts[i]->readAllStandardError();
                all = all && said[i].contains("is ending: waiting for it to end");
            }
            return all;
        };
        QVERIFY2(QTest::qWaitFor(toldEnding, 15000), (said[0] + said[1]).constData());
        QCOMPARE(starts[0]->state(), QProcess::Running);
        QCOMPARE(starts[1]->state(), QProcess::Running);

        running.reset();
        std::array<QString, 2> first;
        for (int i = 0; i < 2; ++i)
            first[i] = nextLine(*starts[i]);
        const int primary = first[0].startsWith(QLatin1String("primary ")) ? 0 : 1;
        const int other = 1 - primary;
        QVERIFY2(
            first[primary].startsWith(QLatin1String("primary ")), qPrintable(first[0] + u'|' + first[1]));
        QCOMPARE(first[other], QStringLiteral("forwarded"));
        // It may have ended already, while the primary's line was awaited.
        QVERIFY(starts[other]->state() == QProcess::NotRunning || starts[other]->waitForFinished(15000));
        QCOMPARE(starts[other]->exitStatus(), QProcess::NormalExit);
        QCOMPARE(starts[other]->exitCode(), 0);
        QCOMPARE(nextLine(*starts[primary]),
            other == 0 ? QStringLiteral("urls ") + address : QStringLiteral("activate"));
        QCOMPARE(urls.size() + activations.size(), 0);
    }

    // A start of an earlier build knows no answer that says the instance is ending, and counts
    // any it knows as its addresses taken: the ending instance leaves it unanswered, past the
    // cut-off of a start that never confirms, until it stops listening as it ends.
    void anEndingInstanceLeavesAnOlderStartUnanswered_data()
    {
        QTest::addColumn<QByteArray>("payload");
        const QByteArray urls = R"("urls":["kerplin://invite/older"],"wait":5000)";
        const QByteArray wall = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        const QByteArray boot = QByteArray::number(BootClock::system().now()->count());
        QTest::newRow("before versions") << "{\"sent\":" + wall + ',' + urls + '}';
        QTest::newRow("stamped since boot") << "{\"sent\":" + boot + ',' + urls + '}';
        QTest::newRow("version 2") << "{\"sent\":" + wall + ",\"sentSinceBoot\":" + boot + ",\"version\":2,"
                + urls + '}';
    }
    void anEndingInstanceLeavesAnOlderStartUnanswered()
    {
        QFETCH(QByteArray, payload);
        const InstanceLog log;
        VirtualScheduler scheduler;
        SingleInstance running(freshKey(), scheduler);
        QSignalSpy urls(&running, &SingleInstance::urlsReceived);
        QCOMPARE(running.start({}), Outcome::primary);
        running.setEnding();

        QLocalSocket peer;
        peer.connectToServer(running.socketPath());
        QVERIFY(peer.waitForConnected(3000));
        QByteArray header(4, Qt::Uninitialized);
        qToBigEndian(static_cast<quint32>(payload.size()), header.data());
        peer.write(header + payload);
        QVERIFY(peer.waitForBytesWritten(3000));
        QTRY_VERIFY(log.contains(QLatin1String("left a start of an older build unanswered")));
        scheduler.advance(HandOverServer::receiveTimeout * 2);
        QTest::qWait(50);
        QCOMPARE(peer.state(), QLocalSocket::ConnectedState);
        QCOMPARE(peer.bytesAvailable(), 0);

        running.stopListening();
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QVERIFY(peer.readAll().isEmpty());
        QCOMPARE(urls.size(), 0);
    }

    // A real later start stamps its hand-over with the moment it sends it, on the clock both
    // processes share (the time since boot), which no change of the date steps.
    void aLaterStartsHandOverCarriesItsMoment()
    {
        VirtualMonotonicClock clock(*BootClock::system().now());
        const QString key = freshKey();
        SingleInstance running(key, Scheduler::main(), clock);
        QSignalSpy urls(&running, &SingleInstance::urlsReceived);
        QCOMPARE(running.start({}), Outcome::primary);
        QCOMPARE(secondStart({key, QStringLiteral("kerplin://invite/now")}), forwarded);

        // Seen from an instance whose time ran on past the start's whole wait.
        clock.advance(2 * SingleInstance::handOverTimeout);
        const HelperRun late = secondStart({key, QStringLiteral("kerplin://invite/late")});
        QCOMPARE(late.exitCode, 2);
        QCOMPARE(urls.size(), 1);
    }

    void killedInstanceIsTakenOver()
    {
        const QString key = freshKey();
        auto killed = startHelper({QStringLiteral("instance"), key});
        QVERIFY(nextLine(*killed).startsWith(QLatin1String("primary ")));
        ::kill(static_cast<pid_t>(killed->processId()), SIGKILL);
        QVERIFY(killed->waitForFinished());

        SingleInstance next(key);
        QVERIFY(QFileInfo::exists(next.lockPath()));
        QVERIFY(QFileInfo::exists(next.socketPath()));
        QSignalSpy urls(&next, &SingleInstance::urlsReceived);
        QCOMPARE(next.start({}), Outcome::primary);
        QCOMPARE(secondStart({key, QStringLiteral("kerplin://invite/abc")}), forwarded);
        QCOMPARE(urls.size(), 1);
    }

    // The process that wrote the lock file is gone (killed before it wrote a byte, say), or the
    // file names a process that lives on but is no instance: nobody holds the lock.
    void aLockNobodyHoldsIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("half written") << QByteArray("4");
        QTest::newRow("a live process") << QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                + QSysInfo::machineHostName().toUtf8() + "\n/nonexistent.socket\n";
        QTest::newRow("garbage") << QByteArray(5000, '\xff');
    }
    void aLockNobodyHoldsIsTakenOver()
    {
        QFETCH(QByteArray, left);
        const QString key = freshKey();
        SingleInstance next(key);
        QVERIFY(QDir().mkpath(QFileInfo(next.lockPath()).absolutePath()));
        QFile lock(next.lockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(left);
        lock.close();

        QSignalSpy urls(&next, &SingleInstance::urlsReceived);
        QCOMPARE(next.start({}), Outcome::primary);
        QCOMPARE(secondStart({key, QStringLiteral("kerplin://invite/abc")}), forwarded);
        QCOMPARE(urls.size(), 1);
    }

    // However the settings file is reached, and whichever runtime folder a start has, it finds
    // the one instance.
    void oneSettingsFileIsOneInstance()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("profile/Kerplin.json"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("profile"))));
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("profile")), dir.filePath(QStringLiteral("other"))));
        QVERIFY(QFile::link(settings, dir.filePath(QStringLiteral("linked.json"))));
        for (const char* runtime : {"run1", "run2"})
            QVERIFY(QDir(dir.path()).mkdir(QLatin1String(runtime)));

        auto running = startHelper(
            {QStringLiteral("instance"), settings}, withRuntimeFolder(dir.filePath(QStringLiteral("run1"))));
        QVERIFY(!awaitPrimary(*running).isEmpty());
        const QStringList otherWays {dir.filePath(QStringLiteral("other/Kerplin.json")),
            dir.filePath(QStringLiteral("linked.json")),
            dir.filePath(QStringLiteral("other/../profile/Kerplin.json"))};
        for (const QString& way : otherWays) {
            QCOMPARE(secondStart({way, QStringLiteral("kerplin://invite/") + QFileInfo(way).fileName()},
                         withRuntimeFolder(dir.filePath(QStringLiteral("run2")))),
                forwarded);
            QCOMPARE(
                nextLine(*running), QStringLiteral("urls kerplin://invite/") + QFileInfo(way).fileName());
        }
        running->kill();
        running->waitForFinished();
    }

    // Without XDG_RUNTIME_DIR Qt would fall back to a folder in the shared temporary folder, which
    // another user can make first; the instance uses a private folder of its own instead.
    void withoutARuntimeFolderAPrivateOneServes()
    {
        QTemporaryDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        const QString squatted = dir.filePath(
            QStringLiteral("tmp/runtime-") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
        QVERIFY(QDir().mkpath(squatted));
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            QVERIFY(nobody
                && ::chown(QFile::encodeName(squatted).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        } else {
            // Without root, a file in its place stands in for another user's folder.
            QVERIFY(QDir().rmdir(squatted));
            QFile in(squatted);
            QVERIFY(in.open(QIODevice::WriteOnly));
        }

        const QString key = freshKey();
        auto running = startHelper({QStringLiteral("instance"), key}, env);
        const QString socket = awaitPrimary(*running);
        QCOMPARE(QFileInfo(socket).absolutePath(), dir.filePath(QStringLiteral("cache/kerplin-runtime")));
        QCOMPARE(QFileInfo(QFileInfo(socket).absolutePath()).permissions() & 0x7077,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(secondStart({key, QStringLiteral("kerplin://invite/abc")}, env), forwarded);
        // A start with the session's runtime folder meets the same instance.
        QCOMPARE(secondStart({key, QStringLiteral("kerplin://invite/def")}), forwarded);
        QCOMPARE(nextLine(*running), QStringLiteral("urls kerplin://invite/abc"));
        QCOMPARE(nextLine(*running), QStringLiteral("urls kerplin://invite/def"));
        running->kill();
        running->waitForFinished();
    }

    // The lock beside the settings file can fail one start and not another (a link planted there
    // for a moment, the kernel out of lock records under load): a later start still finds the
    // running instance and never takes its place.
    void aLockOnlyOneOfTheStartsCanUseStillFindsTheInstance_data()
    {
        QTest::addColumn<bool>("failsTheRunningOne");
        QTest::newRow("fails the later start") << false;
        QTest::newRow("failed the running one") << true;
    }
    void aLockOnlyOneOfTheStartsCanUseStillFindsTheInstance()
    {
        QFETCH(bool, failsTheRunningOne);
        const QString key = freshKey();
        const QString lockPath = SingleInstance(key).lockPath();
        QVERIFY(QDir().mkpath(QFileInfo(lockPath).absolutePath()));
        // A link there is never followed: that start can't lock it.
        const auto plantLink = [&] {
            return QFile::rename(lockPath, lockPath + QStringLiteral(".aside"))
                && QFile::link(QStringLiteral("/nonexistent"), lockPath);
        };
        const auto removeLink = [&] {
            return QFile::remove(lockPath) && QFile::rename(lockPath + QStringLiteral(".aside"), lockPath);
        };
        QFile(lockPath).open(QIODevice::WriteOnly);

        if (failsTheRunningOne)
            QVERIFY(plantLink());
        auto running = startHelper({QStringLiteral("instance"), key});
        QVERIFY(!awaitPrimary(*running).isEmpty());
        if (failsTheRunningOne)
            QVERIFY(removeLink());
        else
            QVERIFY(plantLink());
        const HelperRun run = secondStart({key, QStringLiteral("kerplin://invite/abc")});
        if (!failsTheRunningOne)
            QVERIFY(removeLink());
        QCOMPARE(run, forwarded);
        QCOMPARE(nextLine(*running), QStringLiteral("urls kerplin://invite/abc"));
        running->kill();
        running->waitForFinished();
    }

    // A stopped instance still takes connections (the kernel queues them) but never answers.
    void aRunningInstanceThatDoesNotAnswerIsGivenUpSoon()
    {
        const QString key = freshKey();
        auto frozen = startHelper({QStringLiteral("instance"), key});
        QVERIFY(!awaitPrimary(*frozen).isEmpty());
        const auto pid = static_cast<pid_t>(frozen->processId());
        ::kill(pid, SIGSTOP);
        const HelperRun run = secondStart({key, QStringLiteral("kerplin://invite/abc")});
        ::kill(pid, SIGCONT);
        frozen->kill();
        frozen->waitForFinished();
        QVERIFY2(run.finished, "still waiting after 15 s");
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.lines.value(0), QStringLiteral("failed"));
        QVERIFY2(
            run.lines.value(1).contains(QLatin1String("does not answer")), qPrintable(run.lines.join(u'|')));
        QVERIFY(run.lines.value(1).contains(QString::number(pid)));
    }

    // A settings path the store refuses (a link to a device, a folder, a missing file or another
    // user's file; a device itself) gets no lock beside it, nor a folder made for one: the
    // runtime folder's lock serves, and a later start through the same path meets the instance.
    void aSettingsPathTheStoreRefusesGetsNoLockBesideIt_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("linked");
        QTest::newRow("a link to a device") << QStringLiteral("/dev/zero") << true;
        QTest::newRow("a device") << QStringLiteral("/dev/zero") << false;
        QTest::newRow("a link to a folder") << QStringLiteral("folder") << true;
        QTest::newRow("a link to a FIFO") << QStringLiteral("fifo") << true;
        QTest::newRow("a link into a missing folder") << QStringLiteral("missing/Kerplin.json") << true;
        if (::geteuid() == 0)
            QTest::newRow("a link to another user's file") << QStringLiteral("theirs.json") << true;
    }
    void aSettingsPathTheStoreRefusesGetsNoLockBesideIt()
    {
        QFETCH(QString, target);
        QFETCH(bool, linked);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600) == 0);
        QFile theirs(dir.filePath(QStringLiteral("theirs.json")));
        QVERIFY(theirs.open(QIODevice::WriteOnly));
        theirs.write("{}");
        theirs.close();
        if (const passwd* nobody = ::getpwnam("nobody"); nobody && ::geteuid() == 0)
            QVERIFY(::chown(QFile::encodeName(theirs.fileName()).constData(), nobody->pw_uid, nobody->pw_gid)
                == 0);

        const QString targetPath = QDir(dir.path()).absoluteFilePath(target);
        const QString beside = targetPath + QStringLiteral(".instance-lock");
        const bool wasThere = QFileInfo::exists(beside);
        // What a fault here would leave outside the test's folder goes with the test.
        const auto removeLeft = qScopeGuard([&] {
            if (!wasThere)
                QFile::remove(beside);
        });
        QString settings = targetPath;
        if (linked) {
            settings = dir.filePath(QStringLiteral("Kerplin.json"));
            QVERIFY(QFile::link(targetPath, settings));
        }

        SingleInstance running(settings);
        QSignalSpy urls(&running, &SingleInstance::urlsReceived);
        QCOMPARE(running.start({}), Outcome::primary);
        QCOMPARE(
            QFileInfo(running.lockPath()).absolutePath(), QFileInfo(running.socketPath()).absolutePath());
        QVERIFY(QFileInfo::exists(running.lockPath()));
        QCOMPARE(QFileInfo::exists(beside), wasThere);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));

        QCOMPARE(secondStart({settings, QStringLiteral("kerplin://invite/abc")}), forwarded);
        QCOMPARE(urls.size(), 1);
        QCOMPARE(QFileInfo::exists(beside), wasThere);
    }

    // Both ways: another user can neither reach our instance nor be heard by theirs.
    void anotherUserIsNotHeard()
    {
        if (::geteuid() != 0)
            QSKIP("acting as a second user needs root");
        const passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;

        QTemporaryDir dir;
        QFile::setPermissions(dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        const QString helper = dir.filePath(QStringLiteral("helper"));
        QVERIFY(QFile::copy(helperPath(), helper));
        const QString runtime = dir.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkdir(runtime));
        QVERIFY(::chown(runtime.toLocal8Bit().constData(), uid, gid) == 0);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("HOME"), runtime);
        const auto asNobody = [&](const QStringList& args) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(env);
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->setChildProcessModifier([uid, gid] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(70);
            });
            process->start(helper, args);
            return process;
        };

        // Theirs cannot reach ours.
        SingleInstance ours(freshKey());
        QSignalSpy heard(&ours, &SingleInstance::urlsReceived);
        QCOMPARE(ours.start({}), Outcome::primary);
        auto sender
            = asNobody({QStringLiteral("send"), ours.socketPath(), QStringLiteral("kerplin://invite/x")});
        QVERIFY(QTest::qWaitFor([&] { return sender->state() == QProcess::NotRunning; }, 15000));
        QCOMPARE(sender->readAllStandardOutput().trimmed(), QByteArray("cannot connect"));
        QCOMPARE(heard.size(), 0);

        // Ours, even where the file system would let it through, is not heard by theirs.
        auto theirs = asNobody({QStringLiteral("instance"), runtime + QStringLiteral("/Kerplin.json")});
        const QString line = nextLine(*theirs);
        QVERIFY2(line.startsWith(QLatin1String("primary ")), qPrintable(line));
        QLocalSocket peer;
        peer.connectToServer(line.mid(8));
        QVERIFY(peer.waitForConnected(3000));
        peer.write(messageOf({QStringLiteral("kerplin://invite/x")}));
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QVERIFY(peer.readAll().isEmpty());
        QTest::qWait(50);
        theirs->kill();
        theirs->waitForFinished();
        QCOMPARE(theirs->readAllStandardOutput(), QByteArray());
    }
};

KERPLIN_TEST(SingleInstanceTest)
#include "SingleInstanceTest.moc"
