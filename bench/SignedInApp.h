#pragma once

// The real application signed in against the local test service, for the programs that measure
// it from outside: its tokens in the session's keyring under an account of its own, its
// settings pointing at the service, its output thrown away.
#include "TestService.h"
#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "platform/SecretServiceBackend.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <signal.h>
#include <unistd.h>

namespace kerplin::bench {

// Runs the event loop (the in-process service answers meanwhile) until `done` or `ms` passed,
// looking every `pollMs`.
inline bool waitFor(const std::function<bool()>& done, int ms, int pollMs = 20)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            return false;
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(pollMs, left)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline QByteArray readProc(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// User and system CPU seconds of a process, every thread included.
inline double cpuSeconds(qint64 pid)
{
    const QByteArray stat = readProc(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).trimmed().split(' ');
    return f.size() > 12 ? (f[11].toLongLong() + f[12].toLongLong()) / double(sysconf(_SC_CLK_TCK)) : 0.0;
}

// The private dirty memory of a process in KiB: what it wrote itself, shared libraries and
// fonts aside.
inline qint64 privateDirtyKiB(qint64 pid)
{
    const QByteArray rollup = readProc(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    for (const QByteArray& line : rollup.split('\n')) {
        if (line.startsWith("Private_Dirty:"))
            return line.mid(14).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

class SignedInApp
{
public:
    // `binary` runs for `user`, whose tokens the service issued.
    SignedInApp(
        QString binary, testservice::TestService& service, const testservice::TestService::SignedInUser& user)
        : m_binary(std::move(binary))
        , m_service(service)
        , m_user(user)
        , m_account(QStringLiteral("bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
        , m_tokens(m_keyring, m_account, APIConfig::originOf(service.baseUrl()))
    { }
    SignedInApp(const SignedInApp&) = delete;
    SignedInApp& operator=(const SignedInApp&) = delete;
    ~SignedInApp()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
        m_tokens.clear();
    }

    // Stores the tokens, writes the settings and starts the application; false with a message
    // on stderr when something could not be set up.
    bool start()
    {
        if (!m_tokens.save({m_user.tokens.accessToken, m_user.tokens.refreshToken,
                QDateTime::currentDateTimeUtc().addSecs(m_user.tokens.expiresIn)})) {
            std::fprintf(stderr, "bench: the keyring did not take the tokens\n");
            return false;
        }
        const QString settingsPath = m_profile.filePath(QStringLiteral("Kerplin.json"));
        QJsonObject settings;
        settings.insert(QStringLiteral("KerplinAPIBaseURL"), m_service.baseUrl().toString());
        settings.insert(QStringLiteral("KerplinKeyringAccount"), m_account);
        QFile file(settingsPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(settings).toJson()) < 0) {
            std::fprintf(stderr, "bench: the settings could not be written\n");
            return false;
        }
        file.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KERPLIN_SETTINGS"), settingsPath);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false"));
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(m_binary);
        return m_process.waitForStarted();
    }

    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Sends SIGTERM and answers the milliseconds until the process ended, or -1 when it had not
    // ended after `ms` (it is killed then).
    qint64 terminate(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        if (m_process.waitForFinished(ms))
            return timer.elapsed();
        m_process.kill();
        m_process.waitForFinished();
        return -1;
    }

private:
    QString m_binary;
    testservice::TestService& m_service;
    testservice::TestService::SignedInUser m_user;
    SecretServiceBackend m_keyring;
    QString m_account;
    TokenStore m_tokens;
    QTemporaryDir m_profile;
    QProcess m_process;
};

} // namespace kerplin::bench
