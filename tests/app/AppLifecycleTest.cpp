#include "AppProfile.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <signal.h>
#include <vector>

using kerplin::test::AppProfile;
using kerplin::test::endsNormally;

namespace {

// The first start, once it runs as the profile's one instance: it has routed the address it was
// started with.
std::unique_ptr<QProcess> startRunning(const AppProfile& profile)
{
    auto running = profile.start(QStringLiteral(KERPLIN_BINARY), {QStringLiteral("kerplin://invite/FIRST")});
    QByteArray log;
    const bool launched = QTest::qWaitFor(
        [&] {
            log += running->readAllStandardError();
            return log.contains("kerplin.urls: opened kerplin://invite");
        },
        15000);
    return launched ? std::move(running) : nullptr;
}

} // namespace

// The real application on the test display: one instance per profile, and the way out through
// the flush and the final save, however it is asked to end.
class AppLifecycleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A service address that does not read stops the start with a word on stderr, rather than
    // talking to the built-in service with the profile's tokens.
    void aMalformedServiceAddressStopsTheStart_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:8080");
        QTest::newRow("not an address") << QStringLiteral("http//catcher");
    }
    void aMalformedServiceAddressStopsTheStart()
    {
        QFETCH(QString, address);
        AppProfile profile(address);
        auto process = profile.start(QStringLiteral(KERPLIN_BINARY));
        QVERIFY(process->waitForFinished(15000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 2);
        const QString said = QString::fromUtf8(process->readAllStandardError());
        QVERIFY2(
            said.contains(QStringLiteral("KerplinAPIBaseURL")) && said.contains(address), qPrintable(said));
        QVERIFY(said.contains(profile.settingsPath()));
    }

    void aLaterStartHandsOverItsAddressesAndEnds()
    {
        AppProfile profile;
        auto running = startRunning(profile);
        QVERIFY(running);
        QCOMPARE(profile.startAgain({QStringLiteral("kerplin://auth/callback?code=secret")}), 0);
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT(
            (log += running->readAllStandardError()).contains("opened kerplin://auth"), 5000);
        // The code stays out of the log.
        QVERIFY(!log.contains("secret"));
        // Without an address it only asks the running one to show itself.
        QCOMPARE(profile.startAgain({}), 0);
        QCOMPARE(running->state(), QProcess::Running);
        ::kill(static_cast<pid_t>(running->processId()), SIGTERM);
        QVERIFY(endsNormally(*running, 10000));
    }

    // A start that only hands over never touches the settings file, even one caught half edited
    // (the running instance leaves such an edit alone until it reads again).
    void aLaterStartLeavesAHalfEditedSettingsFileAlone()
    {
        AppProfile profile;
        auto running = startRunning(profile);
        QVERIFY(running);
        const QString path = profile.settingsPath();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray halfEdited = file.readAll();
        file.close();
        halfEdited.chop(halfEdited.size() / 2);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(halfEdited);
        file.close();
        const QStringList before = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);

        QCOMPARE(profile.startAgain({QStringLiteral("kerplin://invite/AGAIN")}), 0);
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT(
            (log += running->readAllStandardError()).contains("opened kerplin://invite"), 5000);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), halfEdited);
        file.close();
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), before);

        ::kill(static_cast<pid_t>(running->processId()), SIGTERM);
        QVERIFY(endsNormally(*running, 10000));
    }

    // A browser or a script may start it without a display: handing over needs none, and a
    // running instance that does not answer is given up within seconds, saying so.
    void aLaterStartNeedsNoDisplayAndGivesUpOnAFrozenInstance()
    {
        AppProfile profile;
        auto running = startRunning(profile);
        QVERIFY(running);
        const auto withoutDisplay = [](QProcessEnvironment& env) {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                env.remove(QLatin1String(name));
        };
        auto later = profile.start(
            QStringLiteral(KERPLIN_BINARY), {QStringLiteral("kerplin://invite/LATER")}, withoutDisplay);
        QVERIFY(endsNormally(*later, 15000));
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT(
            (log += running->readAllStandardError()).contains("opened kerplin://invite"), 5000);

        // Several at once, as from a burst of clicked links: each gives up on its own, and none
        // takes the frozen one's place (which, without a display, would end in an abort).
        const auto pid = static_cast<pid_t>(running->processId());
        ::kill(pid, SIGSTOP);
        std::vector<std::unique_ptr<QProcess>> blocked;
        for (int i = 0; i < 4; ++i) {
            blocked.push_back(profile.start(QStringLiteral(KERPLIN_BINARY),
                {QStringLiteral("kerplin://invite/LOST%1").arg(i)}, withoutDisplay));
        }
        bool ended = true;
        for (const auto& start : blocked)
            ended = start->waitForFinished(15000) && ended;
        ::kill(pid, SIGCONT);
        QVERIFY2(ended, "still waiting after 15 s");
        for (const auto& start : blocked) {
            const QByteArray said = start->readAllStandardError();
            QVERIFY2(start->exitStatus() == QProcess::NormalExit && start->exitCode() == 1, said.constData());
            QVERIFY2(
                said.contains("does not answer") && said.contains(QByteArray::number(pid)), said.constData());
        }

        ::kill(pid, SIGTERM);
        QVERIFY(endsNormally(*running, 10000));
    }

    void eachSignalEndsItAfterTheSave_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void eachSignalEndsItAfterTheSave()
    {
        QFETCH(int, number);
        AppProfile profile;
        auto running = startRunning(profile);
        QVERIFY(running);
        QCOMPARE(profile.savedSecondsKeys(), QStringList());
        ::kill(static_cast<pid_t>(running->processId()), number);
        QVERIFY(endsNormally(*running, 10000));
        QCOMPARE(profile.savedSecondsKeys().size(), 1);
    }

    // An edit left half written at quit costs nothing: the file is moved aside as a start would,
    // and the run's seconds are saved in its place.
    void aSettingsFileLeftHalfEditedIsSetAsideAtQuit()
    {
        AppProfile profile;
        auto running = startRunning(profile);
        QVERIFY(running);
        const QString path = profile.settingsPath();
        const QByteArray halfEdited = "{ \"soundVolume\": 0.5, \"nickname\": \"보존할 이름\", ";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(halfEdited);
        file.close();
        ::kill(static_cast<pid_t>(running->processId()), SIGTERM);
        QVERIFY(endsNormally(*running, 10000));
        QCOMPARE(profile.savedSecondsKeys().size(), 1);
        const QDir folder = QFileInfo(path).absoluteDir();
        const QStringList aside = folder.entryList({QStringLiteral("Kerplin.json.corrupt-*")});
        QCOMPARE(aside.size(), 1);
        QFile kept(folder.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), halfEdited);
    }

    void aFlushThatNeverReturnsHoldsTheEndUpOnlySoLong()
    {
        AppProfile profile;
        auto running = profile.start(QStringLiteral(KERPLIN_LIFECYCLE_HELPER));
        QVERIFY(running->waitForReadyRead(15000));
        QCOMPARE(running->readLine().trimmed(), QByteArray("ready"));
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ::kill(static_cast<pid_t>(running->processId()), SIGTERM);
        QVERIFY(running->waitForReadyRead(5000));
        QCOMPARE(running->readLine().trimmed(), QByteArray("flush 3000"));
        QVERIFY(endsNormally(*running, 10000));
        // The flush had its three seconds; the process ended well within ten.
        QVERIFY2(sinceSignal.elapsed() >= 3000 && sinceSignal.elapsed() < 10000,
            qPrintable(QString::number(sinceSignal.elapsed())));
        QCOMPARE(profile.savedSecondsKeys().size(), 1);
    }
};

KERPLIN_TEST(AppLifecycleTest)
#include "AppLifecycleTest.moc"
