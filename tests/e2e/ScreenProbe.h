#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

struct _XDisplay;

namespace kerplin::test {

// The application's windows and pixels as the X server shows them to a person, and the person's
// hands: read over a connection of this process's own and driven with xdotool, so nothing here
// shares code with the application.
class ScreenProbe
{
public:
    struct Window
    {
        unsigned long id = 0;
        // In root coordinates.
        QRect rect;
        // A direct child of the root (no window manager runs); false for the tray item, which
        // the tray host embeds in its own window.
        bool topLevel = false;
        // The process that made it (_NET_WM_PID), 0 when it does not say.
        qint64 pid = 0;
    };

    ScreenProbe();
    ~ScreenProbe();
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // Every viewable window whose WM_CLASS instance is `instance`.
    QList<Window> viewableWindows(const QString& instance) const;
    // The part of the screen under `rect`.
    QImage grab(const QRect& rect) const;

    static bool click(QPoint at);
    static bool moveTo(QPoint at);
    // Types `keys` (xdotool's names, "Tab", "shift+Tab") into the window that has the focus.
    static bool key(const QString& keys);
    // Types `text` into the focused control, a character at a time as a keyboard would.
    static bool type(const QString& text);

private:
    ::_XDisplay* m_display = nullptr;
};

} // namespace kerplin::test
