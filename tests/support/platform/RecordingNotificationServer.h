#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace kerplin::test {

// A desktop notification service that records every Notify call and answers with ids of its
// own; put it on the bus with FakeBusService. Tests play clicks with click().
class RecordingNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call
    {
        QString appName;
        uint replacesID = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint answeredID = 0;
    };

    QStringList capabilities {QStringLiteral("actions"), QStringLiteral("body")};
    QList<Call> calls;

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesID, const QString& appIcon, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        const uint id = replacesID != 0 ? replacesID : ++m_lastID;
        calls.append({appName, replacesID, appIcon, summary, body, actions, hints, expireTimeout, id});
        return id;
    }
    QStringList GetCapabilities() { return capabilities; }
    void CloseNotification(uint id) { Q_EMIT NotificationClosed(id, 3); }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("kerplin-tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("recording");
    }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

public:
    // The person clicks notification `id`, as a service reports it.
    void click(uint id, const QString& action = QStringLiteral("default"))
    {
        Q_EMIT ActionInvoked(id, action);
    }

private:
    uint m_lastID = 100;
};

} // namespace kerplin::test
