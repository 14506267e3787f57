#pragma once

#include "base/Published.h"

#include <QAbstractNativeEventFilter>
#include <QColor>
#include <QList>
#include <QObject>

#include <optional>

namespace kerplin {

// The colours an X system tray announces for the icons it hosts (_NET_SYSTEM_TRAY_COLORS on
// the tray manager's window, set by several panels), followed as the tray changes them or
// another tray takes over. Only the foreground, the colour of symbolic icons, is kept.
// Nothing off X11, without a tray, or when the tray announces nothing usable.
class X11TrayColors final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit X11TrayColors(QObject* parent = nullptr);
    ~X11TrayColors() override;

    Published<std::optional<QColor>> foreground;

    // The foreground of the property's values: four RGB triplets of 16-bit values (foreground,
    // error, warning, success). Anything else is not the property and gives nothing.
    static std::optional<QColor> foregroundFrom(const QList<quint32>& values);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Finds the tray's manager window and reads its colours afresh.
    void findManager();
    void readColors();

    unsigned long m_manager = 0;
    unsigned long m_selection = 0;
    unsigned long m_managerAtom = 0;
    unsigned long m_colorsAtom = 0;
    bool m_x11 = false;
    bool m_reportedMalformed = false;
};

} // namespace kerplin
