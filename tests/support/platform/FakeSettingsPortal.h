/*
 * Serves portal settings over D-Bus from an in-memory map keyed "group/key". change() stores a
 * value and emits SettingChanged. Every call goes through serve(), which logs it and answers a
 * NotFound error for an unknown key. Otherwise serve() replies at once or, while holdAnswers is
 * set, keeps the message until releaseAnswers() replies with the values current then. The base
 * exports only Read, which wraps the value in two variants; the derived class adds ReadOne, which
 * wraps it once.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QStringList>

namespace kerplin::test {

// The desktop portal's settings as older portals serve them: Read only, answering the value
// wrapped in a second variant. Records the calls; can hold answers back.
class FakeSettingsPortalBase : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");

    QMap<QString, QVariant> values; // "group/key" -> value
    QStringList calls; // "Method group/key"
    bool holdAnswers = false;

    void change(const QString& group, const QString& key, const QVariant& value)
    {
        values[group + QLatin1Char('/') + key] = value;
        Q_EMIT SettingChanged(group, key, QDBusVariant(value));
    }

    // Answers held calls with the values as they are now.
    void releaseAnswers()
    {
        // Taking the list out with std::exchange leaves m_held empty, so each held call is
        // answered only once.
        const auto held = std::exchange(m_held, {});
        for (const auto& [message, wrapTwice] : held) {
            const QString id = message.arguments().value(0).toString() + QLatin1Char('/')
                + message.arguments().value(1).toString();
            // The connection is rebuilt from the name saved in serve(), because QDBusContext's
            // connection() is only valid during a slot call.
            QDBusConnection(m_connection).send(message.createReply(answer(id, wrapTwice)));
        }
    }

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key) { return serve(u"Read", group, key, true); }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

protected:
    QDBusVariant serve(QStringView method, const QString& group, const QString& key, bool wrapTwice)
    {
        const QString id = group + QLatin1Char('/') + key;
        calls << method.toString() + QLatin1Char(' ') + id;
        if (!values.contains(id)) {
            sendErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            return {};
        }
        if (holdAnswers) {
            // With a delayed reply, Qt does not send the slot's return value, so the empty value
            // below is never seen; releaseAnswers() replies later.
            setDelayedReply(true);
            m_connection = connection().name();
            m_held.append({message(), wrapTwice});
            return {};
        }
        return answer(id, wrapTwice).value<QDBusVariant>();
    }

    QVariant answer(const QString& id, bool wrapTwice) const
    {
        const QVariant value = values.value(id);
        // Example: a value 1 comes back as variant(variant(1)) through Read and as variant(1)
        // through ReadOne.
        return wrapTwice ? QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))))
                         : QVariant::fromValue(QDBusVariant(value));
    }

private:
    QString m_connection;
    QList<std::pair<QDBusMessage, bool>> m_held;
};

// A current portal: ReadOne answers the plain value.
class FakeSettingsPortal : public FakeSettingsPortalBase
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key)
    {
        return serve(u"ReadOne", group, key, false);
    }
};

} // namespace kerplin::test
