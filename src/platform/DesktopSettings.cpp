#include "DesktopSettings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QMetaObject>

namespace kerplin {

struct DesktopSettings::Setting
{
    QString group;
    QString key;
};

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
constexpr int replyTimeoutMs = 5000;

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// Older portals answer Read with the value wrapped in a second variant; ReadOne and the change
// signal carry it wrapped once. Peel every layer.
QVariant unwrap(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

DesktopColorScheme toColorScheme(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
    case QMetaType::UChar:
        break;
    default:
        return DesktopColorScheme::NoPreference;
    }
    switch (value.toLongLong()) {
    case 1:
        return DesktopColorScheme::PreferDark;
    case 2:
        return DesktopColorScheme::PreferLight;
    default:
        return DesktopColorScheme::NoPreference;
    }
}

// Receives the portal's change signal, whose D-Bus argument types stay in this file.
class SettingChangedRelay : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed(const QString& group, const QString& key, const QVariant& value);

public Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
    {
        Q_EMIT changed(group, key, value.variant());
    }
};

} // namespace

DesktopSettings::DesktopSettings(QObject* parent)
    : DesktopSettings(QDBusConnection::sessionBus(), parent)
{ }

DesktopSettings::DesktopSettings(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(this, &DesktopSettings::loaded, Qt::QueuedConnection);
        return;
    }
    auto* relay = new SettingChangedRelay(this);
    connect(relay, &SettingChangedRelay::changed, this,
        [this](const QString& group, const QString& key, const QVariant& value) {
            apply(group, key, value, true);
        });
    // The bus looks the slot's argument types up by name: QDBusVariant must be known by its name
    // before anything else in the process happens to use it, or the connection quietly fails.
    qRegisterMetaType<QDBusVariant>();
    // Listen before reading, so a change made while the reads travel is not lost.
    m_bus.connect(service, path, interface, QStringLiteral("SettingChanged"), relay,
        SLOT(settingChanged(QString, QString, QDBusVariant)));
    for (const Setting& setting :
        {Setting {appearanceGroup, colorSchemeKey}, Setting {interfaceGroup, animationsKey}}) {
        ++m_pendingReads;
        read(setting, true);
    }
}

void DesktopSettings::read(const Setting& setting, bool useReadOne)
{
    auto message = QDBusMessage::createMethodCall(
        service, path, interface, useReadOne ? QStringLiteral("ReadOne") : QStringLiteral("Read"));
    message << setting.group << setting.key;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, setting, useReadOne](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusMessage reply = call->reply();
            if (reply.type() == QDBusMessage::ErrorMessage) {
                // Portals before ReadOne know only Read.
                if (useReadOne && call->error().type() == QDBusError::UnknownMethod) {
                    read(setting, false);
                    return;
                }
            } else if (!reply.arguments().isEmpty()) {
                apply(setting.group, setting.key, reply.arguments().constFirst(), false);
            }
            readFinished();
        });
}

void DesktopSettings::apply(
    const QString& group, const QString& key, const QVariant& wrapped, bool fromChange)
{
    const bool isColorScheme = group == appearanceGroup && key == colorSchemeKey;
    const bool isAnimations = group == interfaceGroup && key == animationsKey;
    if (!isColorScheme && !isAnimations)
        return;
    const QString id = group + QLatin1Char('/') + key;
    if (fromChange) {
        if (!m_changedKeys.contains(id))
            m_changedKeys.append(id);
    } else if (m_changedKeys.contains(id)) {
        return;
    }
    const QVariant value = unwrap(wrapped);
    if (isColorScheme) {
        const auto scheme = toColorScheme(value);
        if (scheme != colorScheme.value())
            colorScheme = scheme;
    } else {
        // Anything but a plain "off" leaves motion allowed.
        const bool reduce = value.metaType() == QMetaType::fromType<bool>() && !value.toBool();
        if (reduce != reduceMotion.value())
            reduceMotion = reduce;
    }
}

void DesktopSettings::readFinished()
{
    if (--m_pendingReads == 0)
        Q_EMIT loaded();
}

} // namespace kerplin

#include "DesktopSettings.moc"
