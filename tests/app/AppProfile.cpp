#include "AppProfile.h"

#include <QFile>
#include <QJsonDocument>
#include <QUuid>

namespace kerplin::test {

AppProfile::AppProfile(const QString& serviceUrl)
    : m_keyringAccount(QStringLiteral("app-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QJsonObject settings;
    settings.insert(QStringLiteral("KerplinAPIBaseURL"), serviceUrl);
    settings.insert(QStringLiteral("KerplinKeyringAccount"), m_keyringAccount);
    QFile file(settingsPath());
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
    if (adjust)
        adjust(env);
    process->setProcessEnvironment(env);
    process->start(program, args);
    return process;
}

int AppProfile::startAgain(const QStringList& args) const
{
    auto process = start(QStringLiteral(KERPLIN_BINARY), args);
    if (!process->waitForFinished(15000) || process->exitStatus() != QProcess::NormalExit)
        return -1;
    return process->exitCode();
}

QJsonObject AppProfile::settings() const
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList AppProfile::savedSecondsKeys() const
{
    return settings().keys().filter(QStringLiteral("seconds-"));
}

bool endsNormally(QProcess& process, int timeoutMs)
{
    return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace kerplin::test
