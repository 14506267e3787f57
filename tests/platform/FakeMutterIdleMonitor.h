#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>

namespace kerplin::test {

// GNOME's idle monitor as the session bus shows it: answers GetIdletime with the idle time in
// milliseconds, counts the calls, and can hold its answers back like a busy compositor.
class FakeMutterIdleMonitor : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    static inline const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
    static inline const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");

    qulonglong idleMs = 0;
    int calls = 0;
    bool holdAnswers = false;
    bool fail = false;

    // Answers every held call with the current idle time.
    void releaseAnswers()
    {
        for (const auto& [connection, message] : std::as_const(m_held))
            QDBusConnection(connection).send(message.createReply(QVariant::fromValue(idleMs)));
        m_held.clear();
    }
    qsizetype heldCount() const { return m_held.size(); }

public Q_SLOTS:
    qulonglong GetIdletime()
    {
        ++calls;
        if (fail) {
            sendErrorReply(
                QStringLiteral("org.gnome.Mutter.IdleMonitor.Error.Failed"), QStringLiteral("failed"));
            return 0;
        }
        if (holdAnswers) {
            setDelayedReply(true);
            m_held.append({connection().name(), message()});
        }
        return idleMs;
    }

private:
    QList<std::pair<QString, QDBusMessage>> m_held;
};

} // namespace kerplin::test
