#include "TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>
#include <signal.h>

namespace {

// One profile of the application: its own settings file, pointed at a port nobody answers on
// and at a keyring item of its own, so it reaches neither a service nor anyone's tokens.
class Profile
{
public:
    Profile()
    {
        QJsonObject settings;
        settings.insert(QStringLiteral("KerplinAPIBaseURL"), QStringLiteral("http://127.0.0.1:9"));
        settings.insert(QStringLiteral("KerplinKeyringAccount"),
            QStringLiteral("app-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QFile file(settingsPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(settings).toJson());
    }

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("Kerplin.json")); }

    std::unique_ptr<QProcess> start(const QString& program, const QStringList& args = {}) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KERPLIN_SETTINGS"), settingsPath());
        env.insert(
            QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kerplin.urls.debug=true;qt.qpa.*=false"));
        process->setProcessEnvironment(env);
        process->start(program, args);
        return process;
    }

    // Runs a later start of the application to its end.
    int startAgain(const QStringList& args) const
    {
        auto process = start(QStringLiteral(KERPLIN_BINARY), args);
        if (!process->waitForFinished(15000) || process->exitStatus() != QProcess::NormalExit)
            return -1;
        return process->exitCode();
    }

    // The day keys of today's seconds in the settings file.
    QStringList savedSecondsKeys() const
    {
        QFile file(settingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().keys().filter(QStringLiteral("seconds-"));
    }

private:
    QTemporaryDir m_dir;
};

// The first start, once it runs as the profile's one instance: it has routed the address it was
// started with.
std::unique_ptr<QProcess> startRunning(const Profile& profile)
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

bool endsNormally(QProcess& process, int timeoutMs)
{
    return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

// The real application on the test display: one instance per profile, and the way out through
// the flush and the final save, however it is asked to end.
class AppLifecycleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aLaterStartHandsOverItsAddressesAndEnds()
    {
        Profile profile;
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
        Profile profile;
        auto running = startRunning(profile);
        QVERIFY(running);
        QCOMPARE(profile.savedSecondsKeys(), QStringList());
        ::kill(static_cast<pid_t>(running->processId()), number);
        QVERIFY(endsNormally(*running, 10000));
        QCOMPARE(profile.savedSecondsKeys().size(), 1);
    }

    void aFlushThatNeverReturnsHoldsTheEndUpOnlySoLong()
    {
        Profile profile;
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
