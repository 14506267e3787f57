#pragma once

#include "base/Published.h"
#include "platform/DesktopSettings.h"

#include <QColor>
#include <QIcon>
#include <QObject>

#include <functional>
#include <optional>

namespace kerplin {

// The face on the tray item, in the colour that suits the panel. Every icon handed to the tray
// makes the panel fetch and draw it again (over D-Bus on most desktops), so an icon goes out
// only when its pixels differ from the last one handed over.
class TrayFace final : public QObject
{
    Q_OBJECT
public:
    using Push = std::function<void(const QIcon&)>;

    TrayFace(Published<DesktopColorScheme>& colorScheme, Push push, QObject* parent = nullptr);
    // Also follows the foreground colour the tray announces, where the desktop states no
    // preference.
    TrayFace(Published<DesktopColorScheme>& colorScheme, Published<std::optional<QColor>>& trayForeground,
        Push push, QObject* parent = nullptr);

    // The face's colour: after the desktop's light or dark preference when it has one, else
    // black or white, whichever is nearer the tray's foreground, else white. Two colours at
    // most, so the frames drawn for each stay few whatever a tray announces.
    static QColor inkFor(DesktopColorScheme scheme, const std::optional<QColor>& trayForeground);

    // Shows breathing phase `index` with open or closed eyes.
    void show(int index, bool blink);

    QColor ink() const { return m_ink; }
    // Icons handed to the tray so far.
    int pushCount() const { return m_pushCount; }

private:
    void recolor();

    Push m_push;
    DesktopColorScheme m_scheme;
    std::optional<QColor> m_trayForeground;
    QColor m_ink;
    int m_index = 0;
    bool m_blink = false;
    bool m_shown = false;
    QRgb m_pushedInk = 0;
    int m_pushedPixelID = -1;
    int m_pushCount = 0;
};

} // namespace kerplin
