#pragma once

#include "base/Scheduler.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace kerplin {

// One running instance per user and settings profile. The first start holds a lock file and
// listens on a local socket in the user's runtime folder; a later start hands its URLs over that
// socket and its caller exits. Only processes of the same user are heard, and the running
// instance is only told anything by a process of the same user.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        // This process is the running instance (also after a killed one left its lock behind).
        primary,
        // The running instance took the URLs; this process should exit.
        forwarded,
        // Neither: no runtime folder, or an instance holds the lock but doesn't answer.
        failed,
    };

    // `key` tells profiles apart (e.g. a separate settings file); processes started with the
    // same key share one instance.
    explicit SingleInstance(
        const QString& key, Scheduler& scheduler = Scheduler::main(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance, or forwards `urls` to it (none asks it to show itself).
    Outcome start(const QStringList& urls);
    bool isPrimary() const;

    // Where the lock file and the socket live.
    QString lockPath() const { return m_basePath + QStringLiteral(".lock"); }
    QString socketPath() const { return m_basePath + QStringLiteral(".socket"); }

    // How long a connection may take to deliver its message.
    static constexpr Scheduler::Ms receiveTimeout {2000};

Q_SIGNALS:
    // URLs a later start was given, in its order.
    void urlsReceived(const QStringList& urls);
    // A later start was given no URL.
    void activationRequested();

private:
    bool listen();
    bool forward(const QStringList& urls) const;
    void accept();
    void receive(QLocalSocket* socket, QByteArray& received);

    Scheduler& m_scheduler;
    QString m_basePath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace kerplin
