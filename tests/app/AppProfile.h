#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace kerplin::test {

// A stretch of work a settings file holds unacknowledged.
struct StoredSegment
{
    QString id;
    double start = 0; // seconds since 1970-01-01 UTC
    double end = 0;
};

// One profile of the application: its own settings file, pointed at `serviceUrl` (by default a
// port nobody answers on) and at a keyring item of its own, so it reaches no one else's
// service or tokens; `extra` adds settings of its own.
class AppProfile
{
public:
    explicit AppProfile(
        const QString& serviceUrl = QStringLiteral("http://127.0.0.1:9"), const QJsonObject& extra = {});

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("Kerplin.json")); }
    QString keyringAccount() const { return m_keyringAccount; }

    // Starts `program` with this profile; the running application logs the addresses it opens.
    // `adjust` changes the environment it starts in.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& args = {},
        const std::function<void(QProcessEnvironment&)>& adjust = {}) const;
    // Runs a later start of the application to its end; -1 when it does not end normally.
    int startAgain(const QStringList& args) const;

    // The settings file as it stands; empty while it does not read.
    QJsonObject settings() const;
    // The day keys of today's seconds in the settings file.
    QStringList savedSecondsKeys() const;
    // The stretches of work the settings file holds unacknowledged.
    QList<StoredSegment> storedQueue() const;

private:
    QTemporaryDir m_dir;
    QString m_keyringAccount;
};

// True once `process` has ended on its own with exit code 0 within `timeoutMs`.
bool endsNormally(QProcess& process, int timeoutMs);
// Like endsNormally, but the event loop runs meanwhile: a service in this process answers.
bool endsServed(QProcess& process, int timeoutMs);
// A key press on the test display: the idle time starts again from zero.
bool pressKey();

} // namespace kerplin::test
