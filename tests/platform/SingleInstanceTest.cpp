#include "platform/SingleInstance.h"

#include "AuthHelperProcess.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "platform/InstanceMessage.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

using namespace kerplin;
using namespace kerplin::test;
using Outcome = SingleInstance::Outcome;

namespace {

QString freshKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A second start of the application, run to its end while this process keeps serving.
HelperRun secondStart(const QStringList& args)
{
    auto process = startHelper(QStringList {QStringLiteral("instance")} + args);
    HelperRun run;
    run.finished = QTest::qWaitFor([&] { return process->state() == QProcess::NotRunning; }, 15000);
    run.exitCode = process->exitCode();
    run.lines
        = QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

const HelperRun forwarded {true, 0, {QStringLiteral("forwarded")}};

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
        peer.write(InstanceMessage::encode({QStringLiteral("kerplin://invite/abc")}).left(6));
        QTRY_COMPARE(scheduler.pendingCount(), 1);

        scheduler.advance(SingleInstance::receiveTimeout - Scheduler::Ms(1));
        QTest::qWait(20);
        QCOMPARE(peer.state(), QLocalSocket::ConnectedState);
        scheduler.advance(Scheduler::Ms(1));
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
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
        auto theirs = asNobody({QStringLiteral("instance"), freshKey()});
        const QString line = nextLine(*theirs);
        QVERIFY2(line.startsWith(QLatin1String("primary ")), qPrintable(line));
        QLocalSocket peer;
        peer.connectToServer(line.mid(8));
        QVERIFY(peer.waitForConnected(3000));
        peer.write(InstanceMessage::encode({QStringLiteral("kerplin://invite/x")}));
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
