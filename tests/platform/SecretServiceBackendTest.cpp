/*
 * Tests SecretServiceBackend against the session's real Secret Service, and checks that
 * FakeSecretBackend answers the same way. All tests work on one service/account item, which is
 * removed before each test and after the last. The item is inspected through the backend and from
 * outside: by a tool's view of it, by raw D-Bus calls to the Secret Service, and by a helper
 * process. Later tests point the helper at a missing, vanished or silent bus, or at a locked
 * keyring of its own. There every operation must report failure, without launching a bus or
 * prompting.
 */
#include "platform/SecretServiceBackend.h"

#include "AuthHelperProcess.h"
#include "FakeSecretBackend.h"
#include "SecretToolView.h"
#include "TestMain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kerplin;
using namespace kerplin::test;

namespace {

const SecretQuery testItem {QStringLiteral("kerplin.auth"), QStringLiteral("platform-test")};

// Calls a Secret Service method synchronously on the session bus and returns the reply, which may
// be an error message.
QDBusMessage askSecretService(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"), method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

QString defaultCollectionPath()
{
    // On an error reply the argument list is empty, so value(0) is an invalid variant and the path
    // comes out empty; the caller checks for that.
    const QDBusMessage reply = askSecretService(QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    return qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
}

// The D-Bus paths of the items with these attributes.
QStringList itemPaths(const SecretQuery& query)
{
    // Registers the string map so it can be marshalled as a D-Bus a{ss} argument; the registration
    // is repeated on each call.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    const QMap<QString, QString> attributes {
        {QStringLiteral("service"), query.service},
        {QStringLiteral("account"), query.account},
    };
    const QDBusMessage reply
        = askSecretService(QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    QStringList paths;
    // SearchItems replies with two lists, unlocked items then locked ones, and both are gathered
    // so that any match is counted.
    for (const QVariant& list : reply.arguments()) {
        for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(list))
            paths << path.path();
    }
    return paths;
}

// Runs the helper on the test item and returns its output lines, or the single line "hung" if it
// did not finish; timeoutMs is passed on as the helper's own limit.
QStringList helperSecret(const QString& op, const QString& label, const QString& data, int timeoutMs = 5000,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    const HelperRun run = runHelper({QStringLiteral("secret"), op, testItem.service, testItem.account, label,
                                        data, QString::number(timeoutMs)},
        env);
    if (!run.finished)
        return {QStringLiteral("hung")};
    return run.lines;
}

// A socket that takes connections and never says a word: a bus that hangs.
class SilentSocket
{
public:
    explicit SilentSocket(const QString& path)
    {
        // A listening Unix socket that never accepts: the kernel queues up to 8 connects, so a
        // D-Bus client connects and then waits for a handshake that never comes.
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray native = path.toLocal8Bit();
        // qstrncpy stops at the size of sun_path and terminates the copy.
        qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::listen(m_fd, 8) == 0;
    }
    // Only the descriptor is closed; the socket file goes away with the QTemporaryDir it sits in.
    ~SilentSocket() { ::close(m_fd); }
    bool ok() const { return m_ok; }

private:
    int m_fd = -1;
    bool m_ok = false;
};

} // namespace

class SecretServiceBackendTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Removing an item that is not there only reports itemNotFound, so this is fine on a clean
    // store.
    void init() { SecretServiceBackend().remove(testItem); }
    void cleanupTestCase() { SecretServiceBackend().remove(testItem); }

    // The fake that later tests use must answer as the real store does.
    void fourOperations_data()
    {
        QTest::addColumn<bool>("real");
        QTest::newRow("Secret Service") << true;
        QTest::newRow("fake") << false;
    }
    void fourOperations()
    {
        QFETCH(bool, real);
        SecretServiceBackend service;
        FakeSecretBackend fake;
        // The cast gives both branches of the conditional the base type, so one sequence of calls
        // runs against whichever backend the row picks.
        SecretBackend& backend = real ? static_cast<SecretBackend&>(service) : fake;
        // For the real store the label is read from outside through the tool; for the fake it
        // comes from the fake's record, which must exist when this is called.
        const auto labelNow
            = [&] { return real ? viewWithTool(testItem).label : fake.item(testItem)->label; };
        // Non-ASCII JSON checks that the bytes come back unchanged.
        const QByteArray first = QStringLiteral("{\"accessToken\":\"첫 번째\"}").toUtf8();

        // On an empty store, each of the three operations that need an existing item reports
        // itemNotFound.
        QCOMPARE(backend.copy(testItem).status, SecretStatus::itemNotFound);
        QCOMPARE(backend.update(testItem, "x"), SecretStatus::itemNotFound);
        QCOMPARE(backend.remove(testItem), SecretStatus::itemNotFound);

        QCOMPARE(backend.add(testItem, QStringLiteral("first label"), first), SecretStatus::success);
        auto copied = backend.copy(testItem);
        QCOMPARE(copied.status, SecretStatus::success);
        QCOMPARE(copied.data, first);

        // update replaces only the secret; the label given by add stays.
        QCOMPARE(backend.update(testItem, "two"), SecretStatus::success);
        QCOMPARE(backend.copy(testItem).data, QByteArray("two"));
        QCOMPARE(labelNow(), QStringLiteral("first label"));

        // Adding over an item replaces it rather than making a second one.
        QCOMPARE(backend.add(testItem, QStringLiteral("second label"), "three"), SecretStatus::success);
        QCOMPARE(backend.copy(testItem).data, QByteArray("three"));
        QCOMPARE(labelNow(), QStringLiteral("second label"));
        // Only the real store can be counted from outside, which proves the second add left a
        // single item.
        if (real)
            QCOMPARE(viewWithTool(testItem).count, 1);

        // The same service with another account finds nothing, so matching uses both attributes.
        const SecretQuery otherAccount {testItem.service, QStringLiteral("other")};
        QCOMPARE(backend.copy(otherAccount).status, SecretStatus::itemNotFound);

        QCOMPARE(backend.remove(testItem), SecretStatus::success);
        QCOMPARE(backend.copy(testItem).status, SecretStatus::itemNotFound);
        if (real)
            QCOMPARE(viewWithTool(testItem).count, 0);
    }

    void itemAsOtherProgramsSeeIt()
    {
        const QString label = QStringLiteral("테스트 로그인");
        // Other Secret Service clients must see the label, the secret, the service and account
        // attributes and the schema name exactly as given.
        QCOMPARE(SecretServiceBackend().add(testItem, label, "{\"a\":1}"), SecretStatus::success);
        const ToolView view = viewWithTool(testItem);
        QCOMPARE(view.count, 1);
        QCOMPARE(view.label, label);
        QCOMPARE(view.secret, QStringLiteral("{\"a\":1}"));
        QCOMPARE(view.attributes.value(QStringLiteral("service")), testItem.service);
        QCOMPARE(view.attributes.value(QStringLiteral("account")), testItem.account);
        QCOMPARE(view.attributes.value(QStringLiteral("xdg:schema")),
            QString::fromLatin1(SecretServiceBackend::schemaName()));
        // The item's D-Bus path must lie under the default collection's path, so the item sits in
        // that collection.
        const QString collection = defaultCollectionPath();
        QVERIFY(!collection.isEmpty());
        const QStringList paths = itemPaths(testItem);
        QCOMPARE(paths.size(), 1);
        QVERIFY2(paths[0].startsWith(collection + QLatin1Char('/')), qPrintable(paths[0]));
    }

    void anotherProcessSharesTheItem()
    {
        // The item passes between processes in each direction. The helper writes and this process
        // reads; this process updates and the helper reads; the helper removes and this process
        // finds nothing.
        QCOMPARE(helperSecret(
                     QStringLiteral("add"), QStringLiteral("from helper"), QStringLiteral("written there")),
            QStringList {QStringLiteral("success")});
        SecretServiceBackend backend;
        QCOMPARE(backend.copy(testItem).data, QByteArray("written there"));

        QCOMPARE(backend.update(testItem, "written here"), SecretStatus::success);
        QCOMPARE(helperSecret(QStringLiteral("copy"), {}, {}),
            (QStringList {QStringLiteral("success"), QStringLiteral("written here")}));

        QCOMPARE(helperSecret(QStringLiteral("remove"), {}, {}), QStringList {QStringLiteral("success")});
        QCOMPARE(backend.copy(testItem).status, SecretStatus::itemNotFound);
    }

    // Every operation answers failure, and soon, when no Secret Service can answer.
    void unreachableServiceFails_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::newRow("no session bus") << QString();
        QTest::newRow("bus gone") << QStringLiteral("gone");
        QTest::newRow("bus never answers") << QStringLiteral("silent");
    }
    void unreachableServiceFails()
    {
        QFETCH(QString, bus);
        // Each row's bus names a file in this folder. An empty bus drops the variable; "gone"
        // names a path with nothing there; "silent" names the socket that never answers.
        QTemporaryDir dir;
        SilentSocket silent(dir.filePath(QStringLiteral("silent")));
        QVERIFY(silent.ok());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An empty runtime folder: no user bus there either. DISPLAY stays, so a bus would be
        // autolaunched (a stray bus and keyring left running) if anything tried: a stand-in
        // launcher tells.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        const QString launched = dir.filePath(QStringLiteral("launched"));
        QFile launcher(dir.filePath(QStringLiteral("dbus-launch")));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        // This dbus-launch leaves a marker file and exits with failure, so any autolaunch attempt
        // shows up at the end without starting anything.
        launcher.write(QStringLiteral("#!/bin/sh\ntouch '%1'\nexit 1\n").arg(launched).toUtf8());
        launcher.close();
        launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder goes first in PATH so that this script is found before any installed
        // dbus-launch.
        env.insert(QStringLiteral("PATH"), dir.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        if (bus.isEmpty())
            env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        else
            env.insert(
                QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + dir.filePath(bus));

        for (const QString& op : {QStringLiteral("copy"), QStringLiteral("update"), QStringLiteral("add"),
                 QStringLiteral("remove")}) {
            // With a 500 ms limit, each operation must answer failure rather than hang; a hang
            // would come back as "hung".
            QCOMPARE(helperSecret(op, QStringLiteral("label"), QStringLiteral("data"), 500, env),
                QStringList {QStringLiteral("failure")});
        }
        // No operation may have tried to start a bus of its own.
        QVERIFY(!QFile::exists(launched));
    }

    // Unlocking would ask the user for the keyring's password: a locked keyring is a failure.
    void lockedCollectionFailsWithoutPrompt()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        QDir(dir.path()).mkpath(QStringLiteral("runtime"));
        // The runtime folder is made owner-only, as a runtime folder is expected to be.
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        QProcess keyring;
        keyring.setProcessEnvironment(env);
        // Errors from the bus, the keyring and the helper go to this test's stderr, so standard
        // output carries only the helper's result lines.
        keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A keyring of its own on a bus of its own, so the shared one stays open.
        keyring.start(QStringLiteral("dbus-run-session"),
            {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral(
                    "eval \"$(printf locked-test | gnome-keyring-daemon --unlock --components=secrets)\";"
                    " exec \"$0\" secret-locked kerplin.auth locked-test"),
                helperPath()});
        QVERIFY(keyring.waitForFinished(30000));
        const QStringList lines
            = QString::fromUtf8(keyring.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The step before succeeds; then copy, update, add and remove each report failure, in that
        // order.
        QCOMPARE(lines,
            (QStringList {QStringLiteral("before success"), QStringLiteral("copy failure"),
                QStringLiteral("update failure"), QStringLiteral("add failure"),
                QStringLiteral("remove failure")}));
    }
};

KERPLIN_TEST(SecretServiceBackendTest)
#include "SecretServiceBackendTest.moc"
