#pragma once

#include "base/Published.h"

#include <QAbstractNativeEventFilter>
#include <QColor>
#include <QList>
#include <QObject>

#include <optional>

struct xcb_connection_t;
struct xcb_screen_t;

namespace kerplin {

// The X system tray's manager: the window owning the tray selection of our screen, followed as a
// tray starts (its MANAGER message), goes (its window's destruction) or takes over, with what it
// announces for its icons: the visual it would have them in (_NET_SYSTEM_TRAY_VISUAL) and its
// colours (_NET_SYSTEM_TRAY_COLORS, of which the foreground, the colour of symbolic icons, is
// kept). Nothing off X11.
class X11TrayManager final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit X11TrayManager(QObject* parent = nullptr);
    ~X11TrayManager() override;

    // Qt's X connection and our screen; null off X11.
    xcb_connection_t* connection() const { return m_c; }
    xcb_screen_t* screen() const { return m_screen; }
    // The manager's window, 0 while there is no tray.
    quint32 window() const { return m_window; }
    // The visual the tray asks its icons to take, 0 when it names none.
    quint32 visual() const { return m_visual; }

    Published<std::optional<QColor>> foreground;

    // The foreground of the colours' values: four RGB triplets of 16-bit values (foreground,
    // error, warning, success). Anything else is not the property and gives nothing.
    static std::optional<QColor> foregroundFrom(const QList<quint32>& values);

    // Asks the X server afresh who manages the tray.
    void recheck() { findManager(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // Another window (or none) manages the tray now.
    void windowChanged();

private:
    void findManager();
    void readColors();

    xcb_connection_t* m_c = nullptr;
    xcb_screen_t* m_screen = nullptr;
    quint32 m_window = 0;
    quint32 m_visual = 0;
    quint32 m_selection = 0;
    quint32 m_managerAtom = 0;
    quint32 m_visualAtom = 0;
    quint32 m_colorsAtom = 0;
    bool m_reportedMalformed = false;
};

} // namespace kerplin
