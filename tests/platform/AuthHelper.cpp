// The other process in the platform tests: a second start of the application, or another program
// reading the keyring.
//
//   platform_auth_helper secret copy|update|add|remove SERVICE ACCOUNT LABEL DATA TIMEOUT_MS
//   platform_auth_helper secret-locked SERVICE ACCOUNT
//   platform_auth_helper instance SETTINGS_PATH [URL...]   (KERPLIN_TEST_HANDLER_MS: a slow handler)
//   platform_auth_helper send SOCKET_PATH [URL...]
//   platform_auth_helper device-name

#include "platform/BootClock.h"
#include "platform/DeviceName.h"
#include "platform/InstanceMessage.h"
#include "platform/SecretServiceBackend.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QLocalSocket>
#include <QStringList>
#include <QThread>

#include <cstdio>

using namespace kerplin;

namespace {

void say(const QString& line)
{
    // Each line is flushed at once because the parent reads the output one line at a time while
    // the helper runs. Without the flush, stdout to a pipe would stay buffered until the helper
    // exits.
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString nameOf(SecretStatus status)
{
    switch (status) {
    case SecretStatus::success:
        return QStringLiteral("success");
    case SecretStatus::itemNotFound:
        return QStringLiteral("itemNotFound");
    case SecretStatus::failure:
        // failure falls through to the return after the switch, so any value outside the three
        // named cases also prints "failure".
        break;
    }
    return QStringLiteral("failure");
}

// The arguments are op, service, account, label, data and timeout in ms, and a wrong count or
// unknown op gives exit code 64. The status name is printed first, and a successful copy prints
// the stored data as a second line.
int secret(const QStringList& args)
{
    if (args.size() != 6)
        return 64;
    SecretServiceBackend backend(std::chrono::milliseconds(args[5].toInt()));
    const SecretQuery query {args[1], args[2]};
    const QString& op = args[0];
    if (op == QLatin1String("copy")) {
        const auto result = backend.copy(query);
        say(nameOf(result.status));
        if (result.status == SecretStatus::success)
            say(QString::fromUtf8(result.data));
    } else if (op == QLatin1String("update")) {
        // update uses only the data argument; the label argument goes unused.
        say(nameOf(backend.update(query, args[4].toUtf8())));
    } else if (op == QLatin1String("add")) {
        say(nameOf(backend.add(query, args[3], args[4].toUtf8())));
    } else if (op == QLatin1String("remove")) {
        say(nameOf(backend.remove(query)));
    } else {
        return 64;
    }
    return 0;
}

// Locks the default collection (which never needs a prompt, unlike unlocking) with an item in
// it, then tries every operation.
int secretLocked(const QStringList& args)
{
    if (args.size() != 2)
        return 64;
    SecretServiceBackend backend(std::chrono::seconds(3));
    const SecretQuery query {args[0], args[1]};
    // The item is added before locking so that each later call has something to act on in the
    // locked collection. The "before" line shows whether this add succeeded.
    say(QStringLiteral("before ") + nameOf(backend.add(query, QStringLiteral("locked"), "data")));

    auto bus = QDBusConnection::sessionBus();
    auto call = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
            QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
            method);
        message.setArguments(arguments);
        return bus.call(message);
    };
    // ReadAlias returns the object path of the default collection, which Lock then takes inside a
    // list.
    const QDBusMessage alias = call(QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    const auto collection = qvariant_cast<QDBusObjectPath>(alias.arguments().value(0));
    const QDBusMessage locked
        = call(QStringLiteral("Lock"), {QVariant::fromValue(QList<QDBusObjectPath> {collection})});
    // An error reply ends the run with exit code 1, so the checks below never run against an
    // unlocked collection.
    if (locked.type() != QDBusMessage::ReplyMessage) {
        say(QStringLiteral("lock failed: ") + locked.errorMessage());
        return 1;
    }
    // Each operation's status is printed on its own labelled line, in a fixed order, for the
    // parent to compare.
    say(QStringLiteral("copy ") + nameOf(backend.copy(query).status));
    say(QStringLiteral("update ") + nameOf(backend.update(query, "new")));
    say(QStringLiteral("add ") + nameOf(backend.add(query, QStringLiteral("locked"), "new")));
    say(QStringLiteral("remove ") + nameOf(backend.remove(query)));
    return 0;
}

int instance(QCoreApplication& app, const QStringList& args)
{
    if (args.isEmpty())
        return 64;
    SingleInstance single(args[0]);
    // The exit code is 0 when the URLs were forwarded to a running instance and 2 when starting
    // failed, with the error on a second line. A primary stays in the event loop.
    switch (single.start(args.mid(1))) {
    case SingleInstance::Outcome::forwarded:
        say(QStringLiteral("forwarded"));
        return 0;
    case SingleInstance::Outcome::failed:
        say(QStringLiteral("failed"));
        say(single.errorString());
        return 2;
    case SingleInstance::Outcome::primary:
        break;
    }
    // As long as the application's own handler may take (joining an invite, opening the panel).
    const int handlerMs = qEnvironmentVariableIntValue("KERPLIN_TEST_HANDLER_MS");
    // The sleep blocks the event loop thread for handlerMs. If the variable is unset, handlerMs is
    // 0 and there is no delay.
    QObject::connect(&single, &SingleInstance::urlsReceived, &app, [handlerMs](const QStringList& urls) {
        say(QStringLiteral("urls ") + urls.join(QLatin1Char(' ')));
        QThread::msleep(handlerMs);
    });
    QObject::connect(
        &single, &SingleInstance::activationRequested, &app, [] { say(QStringLiteral("activate")); });
    // The socket path is printed so that the parent can hand it to the send mode.
    say(QStringLiteral("primary ") + single.socketPath());
    return app.exec();
}

// Talks to an instance's socket directly, as a process that isn't a start of ours might.
int send(const QStringList& args)
{
    if (args.isEmpty())
        return 64;
    QLocalSocket socket;
    socket.connectToServer(args[0]);
    // A failed connection still exits with 0, because the outcome is carried by the printed line.
    if (!socket.waitForConnected(3000)) {
        say(QStringLiteral("cannot connect"));
        return 0;
    }
    // The message carries the URLs, the current UTC time, the boot clock reading and
    // SingleInstance's hand-over timeout.
    socket.write(InstanceMessage::encode(args.mid(1), QDateTime::currentDateTimeUtc(),
        BootClock::system().now(), SingleInstance::handOverTimeout));
    socket.waitForBytesWritten(3000);
    // Any bytes arriving within 3 seconds count as an answer; their content is not checked.
    const bool answered = socket.waitForReadyRead(3000) && !socket.readAll().isEmpty();
    say(answered ? QStringLiteral("acknowledged") : QStringLiteral("no answer"));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The first argument after the program name picks the mode and the rest go to its handler. A
    // missing or unknown mode returns 64.
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("secret"))
        return secret(args.mid(1));
    if (mode == QLatin1String("secret-locked"))
        return secretLocked(args.mid(1));
    if (mode == QLatin1String("instance"))
        return instance(app, args.mid(1));
    if (mode == QLatin1String("device-name")) {
        // waitFor blocks until the asynchronous name lookup finishes, and the name is then
        // printed.
        say(QCoro::waitFor(DeviceName::system().lookup()));
        return 0;
    }
    if (mode == QLatin1String("send"))
        return send(args.mid(1));
    return 64;
}
