/*
 * Gives each test its own settings file and keyring account, then launches the application against
 * them. The constructor writes the settings JSON into a temporary folder before any start, and
 * start() points the child at that file through KERPLIN_SETTINGS. settings(), savedSecondsKeys()
 * and storedQueue() read the file again on each call, so they see whatever the running application
 * last saved. The free helpers wait for a process to end with exit code 0, either blocking or
 * keeping the event loop running.
 */
#include "AppProfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUuid>

namespace kerplin::test {

AppProfile::AppProfile(const QString& serviceUrl, const QJsonObject& extra)
    : m_keyringAccount(QStringLiteral("app-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // The service URL and keyring account are inserted after `extra` is copied, so they replace
    // any same-named keys the caller passed.
    QJsonObject settings = extra;
    settings.insert(QStringLiteral("KerplinAPIBaseURL"), serviceUrl);
    settings.insert(QStringLiteral("KerplinKeyringAccount"), m_keyringAccount);
    QFile file(settingsPath());
    // If the file does not open, nothing is written and no error is raised.
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(settings).toJson());
}

std::unique_ptr<QProcess> AppProfile::start(const QString& program, const QStringList& args,
    const std::function<void(QProcessEnvironment&)>& adjust) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KERPLIN_SETTINGS"), settingsPath());
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kerplin.urls.debug=true;qt.qpa.*=false"));
    // `adjust` runs after the defaults, so it can override KERPLIN_SETTINGS or the logging rules.
    if (adjust)
        adjust(env);
    process->setProcessEnvironment(env);
    // Returns without waiting for the process to start; the caller owns it and must wait for it to
    // end.
    process->start(program, args);
    return process;
}

int AppProfile::startAgain(const QStringList& args) const
{
    auto process = start(QStringLiteral(KERPLIN_BINARY), args);
    // A run longer than 15 seconds and a crash both give -1.
    if (!process->waitForFinished(15000) || process->exitStatus() != QProcess::NormalExit)
        return -1;
    return process->exitCode();
}

QJsonObject AppProfile::settings() const
{
    QFile file(settingsPath());
    // A missing file gives an empty object, and so does malformed JSON, because object() of a
    // failed parse is empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList AppProfile::savedSecondsKeys() const
{
    return settings().keys().filter(QStringLiteral("seconds-"));
}

QList<StoredSegment> AppProfile::storedQueue() const
{
    // The stored queue counts seconds from 2001-01-01 00:00:00 UTC, the service from 1970.
    constexpr double storedEpochOffset = 978307200.0;
    // A missing key at any level gives an empty list, because every lookup falls back to an empty
    // value.
    const QJsonObject wrapped = settings().value(QStringLiteral("activity.pendingSegments")).toObject();
    const QByteArray json
        = QByteArray::fromBase64(wrapped.value(QStringLiteral("base64")).toString().toLatin1());
    QList<StoredSegment> segments;
    for (const QJsonValue& entry : QJsonDocument::fromJson(json).array()) {
        const QJsonObject segment = entry.toObject().value(QStringLiteral("segment")).toObject();
        segments.append({segment.value(QStringLiteral("clientSegmentId")).toString(),
            segment.value(QStringLiteral("start")).toDouble() + storedEpochOffset,
            segment.value(QStringLiteral("end")).toDouble() + storedEpochOffset});
    }
    return segments;
}

bool endsServed(QProcess& process, int timeoutMs)
{
    // qWaitFor processes events while it polls, so a service in this process keeps answering;
    // waitForFinished would block it.
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)
        && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool pressKey()
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")})
        == 0;
}

bool endsNormally(QProcess& process, int timeoutMs)
{
    return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace kerplin::test
