#include "AppProfile.h"
#include "AtSpi.h"
#include "TestMain.h"
#include "TestService.h"
#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "platform/BootClock.h"
#include "platform/InstanceHolder.h"
#include "platform/InstanceLock.h"
#include "platform/SecretServiceBackend.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>
#include <memory>
#include <optional>
#include <signal.h>
#include <unistd.h>

using namespace kerplin;
using namespace kerplin::test;
using kerplin::testservice::Fault;
using kerplin::testservice::TestService;

namespace {

// The build under test; KERPLIN_BINARY in the environment runs these cases against another.
QString binary()
{
    return qEnvironmentVariable("KERPLIN_BINARY", QStringLiteral(KERPLIN_BINARY));
}

qint64 sinceBoot()
{
    return BootClock::system().now().value_or(std::chrono::milliseconds(0)).count();
}

// A hand-over on the wire: a 4-byte big-endian length, then the JSON object.
QByteArray framed(const QJsonObject& object)
{
    const QByteArray payload = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(payload.size()), frame.data());
    return frame + payload;
}

// The builds whose starts and instances a build of today meets: the one before the messages had a
// version ("sent" since the epoch; the instance acts on its first answer), the one after it
// ("sent" since boot, confirmed), and a build that takes nothing this one sends.
enum class Build { beforeVersions, stampedSinceBoot, turnsDown };

const QString uploadPath = QStringLiteral("/api/v1/activity/segments");

// The process the profile's lock names as its running instance; empty while none is written.
QByteArray holderOf(const AppProfile& profile)
{
    const auto holder = InstanceHolder::read(InstanceLock::readHolder(
        QFileInfo(profile.settingsPath()).canonicalFilePath() + QStringLiteral(".instance-lock")));
    return holder ? holder->pid : QByteArray();
}

// The quit item of the panel's gear menu, the menu opened as a screen reader opens it; none
// when the panel doesn't show or the menu doesn't come.
std::optional<AtSpi::Element> quitItem(AtSpi& a11y)
{
    if (!a11y.waitForApplication(15000) || !a11y.listenForState(QStringLiteral("showing")))
        return std::nullopt;
    a11y.forgetEvents();
    const auto gear = a11y.waitFor(QStringLiteral("push button"), QStringLiteral("설정"));
    if (!gear || !a11y.doAction(*gear, QStringLiteral("Press")))
        return std::nullopt;
    std::optional<AtSpi::Element> quit;
    QTest::qWaitFor(
        [&] {
            for (const AtSpi::Element& shown : a11y.stateCameOn(QStringLiteral("showing"))) {
                if (a11y.role(shown) != QLatin1String("popup menu"))
                    continue;
                for (const AtSpi::Element& item : a11y.children(shown)) {
                    if (a11y.name(item) == QStringLiteral("포르미 종료"))
                        quit = item;
                }
            }
            return quit.has_value();
        },
        10000);
    return quit;
}

// The state of process `pid` as /proc tells it (R, S, T, Z, ...); empty once it is gone.
QByteArray stateOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1);
}

QByteArray messageOf(Build build, const QString& url)
{
    const qint64 sent = build == Build::beforeVersions ? QDateTime::currentMSecsSinceEpoch() : sinceBoot();
    return framed({{QStringLiteral("sent"), sent}, {QStringLiteral("wait"), 5000},
        {QStringLiteral("urls"), QJsonArray {url}}});
}

// An instance of an older build, played by the test: it holds the profile's lock, says there where
// it listens, and answers a hand-over as that build did.
class OlderInstance final : public QObject
{
public:
    OlderInstance(const QString& settingsPath, Build build)
        : m_build(build)
        , m_lock(QFileInfo(settingsPath).canonicalFilePath() + QStringLiteral(".instance-lock"))
    {
        QVERIFY(m_lock.tryLock() == InstanceLock::State::locked);
        const QString socketPath = m_folder.filePath(QStringLiteral("older.socket"));
        QVERIFY(m_server.listen(socketPath));
        QVERIFY(m_lock.describe(InstanceHolder {
            QByteArray::number(QCoreApplication::applicationPid()), QSysInfo::machineHostName(), socketPath}
                                    .text()));
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
        });
    }

    // The URLs it acted on.
    QStringList acted;

private:
    void receive(QLocalSocket* socket)
    {
        QByteArray& received = m_received[socket];
        if (m_pending.contains(socket)) {
            if (socket->read(1) == "y")
                acted += m_pending.take(socket);
            return;
        }
        received += socket->readAll();
        if (received.size() < 4 || received.size() < 4 + qFromBigEndian<quint32>(received.constData()))
            return;
        const QJsonObject object = QJsonDocument::fromJson(received.mid(4)).object();
        const qint64 sent = object.value(QStringLiteral("sent")).toInteger(-1);
        const qint64 wait = object.value(QStringLiteral("wait")).toInteger(-1);
        QStringList urls;
        for (const QJsonValue& url : object.value(QStringLiteral("urls")).toArray())
            urls << url.toString();
        // Each build's own test of a hand-over its start gave up on.
        const qint64 late = m_build == Build::beforeVersions
            ? QDateTime::fromMSecsSinceEpoch(sent, Qt::UTC).msecsTo(QDateTime::currentDateTimeUtc())
            : sinceBoot() - sent;
        if (m_build == Build::turnsDown || sent < 0 || wait < 0 || late > wait) {
            socket->abort();
            return;
        }
        socket->write("k");
        socket->flush();
        if (m_build == Build::stampedSinceBoot) {
            m_pending.insert(socket, urls);
            return;
        }
        socket->disconnectFromServer();
        acted += urls;
    }

    Build m_build;
    InstanceLock m_lock;
    QTemporaryDir m_folder;
    QLocalServer m_server;
    QHash<QLocalSocket*, QByteArray> m_received;
    QHash<QLocalSocket*, QStringList> m_pending;
};

} // namespace

// The one instance of a profile, as the real application keeps it. A hand-over between this build
// and the builds before it, both ways, as when Kerplin is updated while it runs: the start of one
// build meets the running instance of another.
class AppInstanceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The start of this build and an instance of an older one.
    void aStartHandsOverToAnOlderInstance_data()
    {
        QTest::addColumn<int>("build");
        QTest::addColumn<bool>("taken");
        QTest::newRow("before versions") << int(Build::beforeVersions) << true;
        QTest::newRow("stamped since boot") << int(Build::stampedSinceBoot) << true;
        QTest::newRow("takes nothing this build sends") << int(Build::turnsDown) << false;
    }
    void aStartHandsOverToAnOlderInstance()
    {
        QFETCH(int, build);
        QFETCH(bool, taken);
        AppProfile profile;
        OlderInstance older(profile.settingsPath(), Build(build));
        auto start = profile.start(binary(), {QStringLiteral("kerplin://invite/UPDATED")});
        QVERIFY(QTest::qWaitFor([&] { return start->state() == QProcess::NotRunning; }, 15000));
        const QString said = QString::fromUtf8(start->readAllStandardError());
        QCOMPARE(start->exitStatus(), QProcess::NormalExit);
        if (taken) {
            QVERIFY2(start->exitCode() == 0, qPrintable(said));
            QTRY_COMPARE(older.acted, QStringList {QStringLiteral("kerplin://invite/UPDATED")});
            return;
        }
        // Plainly, on stderr and in the log, with what to do about it.
        QVERIFY2(start->exitCode() == 1, qPrintable(said));
        QCOMPARE(older.acted, QStringList());
        const QString pid = QString::number(QCoreApplication::applicationPid());
        for (const QLatin1String line : {QLatin1String("kerplin.instance: "), QLatin1String("kerplin: ")}) {
            QVERIFY2(
                said.contains(line
                    + QLatin1String("the Kerplin already running for this settings file (process ") + pid),
                qPrintable(said));
        }
        QVERIFY2(said.count(QLatin1String("restart Kerplin")) == 2, qPrintable(said));
    }

    // The instance of this build and a start of each build: as that start expects, one that
    // counts its hand-over done at the first answer and confirms nothing is acted on at once.
    void anInstanceTakesAHandOverOfEachBuild_data()
    {
        QTest::addColumn<int>("build");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("confirms");
        QTest::newRow("before versions") << int(Build::beforeVersions) << QByteArray("k") << false;
        QTest::newRow("stamped since boot") << int(Build::stampedSinceBoot) << QByteArray("k") << true;
    }
    void anInstanceTakesAHandOverOfEachBuild()
    {
        QFETCH(int, build);
        QFETCH(QByteArray, answer);
        QFETCH(bool, confirms);
        if (!m_running) {
            m_profile = std::make_unique<AppProfile>();
            m_running = m_profile->start(binary(), {QStringLiteral("kerplin://invite/FIRST")});
            QVERIFY(QTest::qWaitFor([&] { return opened() == 1; }, 15000));
        }
        const qint64 before = opened();
        // Where the running instance listens, from its lock, as any start reads it.
        const auto holder = InstanceHolder::read(InstanceLock::readHolder(
            QFileInfo(m_profile->settingsPath()).canonicalFilePath() + QStringLiteral(".instance-lock")));
        QVERIFY(holder);
        QLocalSocket peer;
        peer.connectToServer(holder->socketPath);
        QVERIFY(peer.waitForConnected(3000));
        peer.write(messageOf(Build(build), QStringLiteral("kerplin://invite/OLDER")));
        QVERIFY(peer.waitForBytesWritten(3000));
        QTRY_VERIFY_WITH_TIMEOUT(
            peer.bytesAvailable() > 0 || peer.state() != QLocalSocket::ConnectedState, 5000);
        QCOMPARE(peer.read(1), answer);
        if (confirms) {
            peer.write("y");
            peer.flush();
        }
        peer.disconnectFromServer();
        QTRY_COMPARE_WITH_TIMEOUT(opened(), before + 1, 5000);
    }

    // Asked to end, the running instance first sends the last activity, here to a service that has
    // stopped answering, for the flush's whole three seconds. A later start meanwhile (a sign-in's
    // return, an invite, a start that should open the panel) hands nothing to a process on its way
    // out: it waits for it to end and runs as the instance itself, its address opened.
    void aStartWhileTheInstanceEndsRunsInItsPlace_data()
    {
        QTest::addColumn<bool>("byPanelItem");
        QTest::addColumn<QString>("address");
        const QString invite = QStringLiteral("kerplin://invite/WHILEENDING");
        QTest::newRow("the panel's quit item, an address") << true << invite;
        QTest::newRow("the panel's quit item, no address") << true << QString();
        QTest::newRow("SIGTERM, an address") << false << invite;
        QTest::newRow("SIGTERM, no address") << false << QString();
    }
    void aStartWhileTheInstanceEndsRunsInItsPlace()
    {
        QFETCH(bool, byPanelItem);
        QFETCH(QString, address);
        TestService service;
        QVERIFY(service.start());
        const TestService::SignedInUser user = service.createSignedInUser();
        AppProfile profile(service.baseUrl().toString(), {{QStringLiteral("hasSeenPetPicker"), true}});
        SecretServiceBackend keyring;
        TokenStore tokens(keyring, profile.keyringAccount(), APIConfig::originOf(service.baseUrl()));
        const auto forgetTokens = qScopeGuard([&tokens] { tokens.clear(); });
        QVERIFY(
            tokens.save({user.tokens.accessToken, user.tokens.refreshToken, user.tokens.accessExpiresAt}));
        auto running = profile.start(binary(), {}, [](QProcessEnvironment& env) {
            env.insert(QLatin1String(AtSpi::alwaysOnVariable), QStringLiteral("1"));
        });
        const auto pid = static_cast<pid_t>(running->processId());
        // Someone at the keyboard: a stretch of work is stored, which the end sends first.
        QVERIFY(QTest::qWaitFor([&] { return pressKey() && !profile.storedQueue().isEmpty(); }, 15000));
        // The panel opens for a start without an address (and sends the activity so far).
        if (byPanelItem) {
            auto opener = profile.start(binary());
            QVERIFY(endsServed(*opener, 15000));
        }
        // Two more seconds of work, so the stretch has length whatever the samples' phase.
        QElapsedTimer working;
        working.start();
        while (working.elapsed() < 2000) {
            QVERIFY(pressKey());
            QTest::qWait(200);
        }
        const auto uploadsSoFar = [&] { return service.requests(QStringLiteral("POST"), uploadPath).size(); };
        // Asked to end, it sends its last upload first, which the service holds.
        const auto askToEnd = [&](const std::function<bool()>& ask) {
            service.injectFault(QStringLiteral("POST"), uploadPath, Fault::hang());
            const qsizetype uploads = uploadsSoFar();
            return ask() && QTest::qWaitFor([&] { return uploadsSoFar() > uploads; }, 10000);
        };

        QElapsedTimer ending;
        if (byPanelItem) {
            // The quit item is in the gear's menu, pressed as a screen reader presses it, which
            // runs what a click runs. The panel closes as another program's window takes the focus
            // (other tests share the display): it is then opened again and the quit tried anew.
            AtSpi a11y(pid);
            bool asked = false;
            for (int attempt = 0; attempt < 4 && !asked; ++attempt) {
                if (attempt > 0) {
                    QVERIFY2(running->state() == QProcess::Running, "it ended without its last upload");
                    service.clearFaults();
                    auto opener = profile.start(binary());
                    QVERIFY(endsServed(*opener, 15000));
                }
                if (const std::optional<AtSpi::Element> quit = quitItem(a11y)) {
                    asked = askToEnd([&] {
                        ending.start();
                        return a11y.doAction(*quit, QStringLiteral("Press"));
                    });
                }
            }
            QVERIFY2(asked, qPrintable(a11y.dump()));
        } else {
            QVERIFY(askToEnd([&] {
                ending.start();
                return ::kill(pid, SIGTERM) == 0;
            }));
        }
        auto later = profile.start(binary(), address.isEmpty() ? QStringList() : QStringList {address});
        QVERIFY(endsServed(*running, 15000));
        // The flush had its three seconds (less 5 % a coarse timer may take): the later start met
        // the instance while it was ending.
        QVERIFY2(ending.elapsed() >= 2850, qPrintable(QString::number(ending.elapsed())));

        // It neither ended, its addresses handed to the one that ended, nor gave up: the lock
        // names it, and a start after it hands over to it.
        const QByteArray laterPid = QByteArray::number(later->processId());
        QTRY_VERIFY_WITH_TIMEOUT(holderOf(profile) == laterPid || later->state() != QProcess::Running, 15000);
        QVERIFY2(later->state() == QProcess::Running,
            qPrintable(QStringLiteral("status %1: ").arg(later->exitCode())
                + QString::fromUtf8(later->readAllStandardError())));
        QCOMPARE(holderOf(profile), laterPid);
        auto after = profile.start(binary());
        QVERIFY(endsServed(*after, 15000));
        if (!address.isEmpty()) {
            QByteArray log;
            QTRY_VERIFY_WITH_TIMEOUT(
                (log += later->readAllStandardError()).contains("opened kerplin://invite"), 15000);
        }
        service.clearFaults();
        ::kill(static_cast<pid_t>(later->processId()), SIGTERM);
        QVERIFY(endsServed(*later, 15000));
    }

    // An instance that says it is ending but does not end (its end stuck, say): a later start
    // gives up once its wait for it is over, saying so on stderr and in the log, and ends with
    // status 1. Nothing was taken.
    void aStartGivesUpOnAnInstanceThatDoesNotEnd()
    {
        AppProfile profile;
        SingleInstance ending(profile.settingsPath());
        QCOMPARE(ending.start({}), SingleInstance::Outcome::primary);
        QSignalSpy urls(&ending, &SingleInstance::urlsReceived);
        ending.setEnding();
        QElapsedTimer waited;
        waited.start();
        auto start = profile.start(binary(), {QStringLiteral("kerplin://invite/STUCK")});
        QVERIFY(QTest::qWaitFor([&] { return start->state() == QProcess::NotRunning; },
            SingleInstance::endingWait.count() + 15000));
        const QString said = QString::fromUtf8(start->readAllStandardError());
        QVERIFY2(start->exitStatus() == QProcess::NormalExit && start->exitCode() == 1, qPrintable(said));
        QVERIFY(waited.elapsed() >= SingleInstance::endingWait.count());
        const QString pid = QString::number(QCoreApplication::applicationPid());
        for (const QLatin1String line : {QLatin1String("kerplin.instance: "), QLatin1String("kerplin: ")}) {
            QVERIFY2(said.contains(line
                         + QLatin1String("the Kerplin already running for this settings file (process ") + pid
                         + QLatin1String(") is ending")),
                qPrintable(said));
        }
        QCOMPARE(urls.size(), 0);
    }

    // The running instance, stopped, in a job whose shell goes (the terminal that started it
    // closed, the script that started it done): the kernel sends the job SIGHUP and SIGCONT, and
    // the instance ends as on any SIGHUP, saving first. Never quietly: the log says why.
    void aStoppedInstanceWhoseJobEndsSaysWhyItEnds()
    {
        AppProfile profile;
        QTemporaryDir folder;
        const QString logPath = folder.filePath(QStringLiteral("instance.log"));
        QProcess job;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KERPLIN_SETTINGS"), profile.settingsPath());
        env.insert(
            QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kerplin.urls.debug=true;qt.qpa.*=false"));
        job.setProcessEnvironment(env);
        // A job of its own, as a shell with job control starts one.
        job.setChildProcessModifier([] { ::setpgid(0, 0); });
        job.start(QStringLiteral("sh"),
            {QStringLiteral("-c"),
                QStringLiteral("\"$0\" kerplin://invite/FIRST 2>\"$1\" & echo $!; read line"), binary(),
                logPath});
        QVERIFY(job.waitForReadyRead(10000));
        const qint64 pid = job.readLine().trimmed().toLongLong();
        QVERIFY(pid > 0);
        // Whatever happens, it does not outlive the test.
        const auto end = qScopeGuard([pid] { ::kill(pid_t(pid), SIGKILL); });
        const auto said = [&] {
            QFile log(logPath);
            return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        };
        QVERIFY(QTest::qWaitFor([&] { return said().contains("opened kerplin://invite"); }, 15000));
        ::kill(pid_t(pid), SIGSTOP);
        QVERIFY(QTest::qWaitFor([&] { return stateOf(pid) == "T"; }, 5000));
        job.closeWriteChannel();
        QVERIFY(job.waitForFinished(5000));

        // Gone, or a zombie no one reaps: it is no child of this process.
        const bool ended
            = QTest::qWaitFor([&] { return stateOf(pid).isEmpty() || stateOf(pid) == "Z"; }, 15000);
        if (!ended && stateOf(pid) == "T")
            QSKIP("the kernel sent the job no SIGHUP: a subreaper of this session keeps it from being "
                  "orphaned");
        QVERIFY2(ended, stateOf(pid).constData());
        QVERIFY2(
            said().contains("kerplin.signals: asked to end by SIGHUP from the kernel"), said().constData());
        QCOMPARE(profile.savedSecondsKeys().size(), 1);
    }

    void cleanupTestCase()
    {
        if (!m_running)
            return;
        ::kill(static_cast<pid_t>(m_running->processId()), SIGTERM);
        QVERIFY(endsNormally(*m_running, 10000));
    }

private:
    // How many addresses the running instance has opened.
    qint64 opened()
    {
        m_log += m_running->readAllStandardError();
        return m_log.count("opened kerplin://invite");
    }

    std::unique_ptr<AppProfile> m_profile;
    std::unique_ptr<QProcess> m_running;
    QByteArray m_log;
};

KERPLIN_TEST(AppInstanceTest)
#include "AppInstanceTest.moc"
