#pragma once

#include "base/Published.h"
#include "model/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QObject>

namespace kerplin {

// The desktop's appearance settings as its settings portal publishes them, kept current as the
// user changes them. Without a portal (or while it has not answered) the values stay at their
// defaults, no preference and motion allowed, and nothing is logged.
class DesktopSettings : public QObject
{
    Q_OBJECT
public:
    explicit DesktopSettings(QObject* parent = nullptr);
    explicit DesktopSettings(const QDBusConnection& bus, QObject* parent = nullptr);

    // Assigned when the desktop's value differs from the current one.
    Published<DesktopColorScheme> colorScheme {DesktopColorScheme::NoPreference};
    // True when the user turned the desktop's animations off.
    Published<bool> reduceMotion {false};

    // Whether the first reads have come back (with values, or without a portal).
    bool isLoaded() const { return m_pendingReads == 0; }

Q_SIGNALS:
    void loaded();

private:
    struct Setting;
    void read(const Setting& setting, bool useReadOne);
    void apply(const QString& group, const QString& key, const QVariant& value, bool fromChange);
    void readFinished();

    QDBusConnection m_bus;
    int m_pendingReads = 0;
    // Keys a change already set: a first read answering later is older and must not undo it.
    QStringList m_changedKeys;
};

} // namespace kerplin
