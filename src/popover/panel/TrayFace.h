#pragma once

#include "base/Published.h"
#include "platform/DesktopSettings.h"
#include "ui/MenuBarIconFrameCache.h"
#include "ui/MenuBarIconGeometry.h"

#include <QColor>
#include <QObject>

#include <memory>
#include <optional>

namespace kerplin {

// The face on the tray item, in the colour that suits the panel. Every icon handed to the tray
// makes the panel fetch and draw it again (over D-Bus on most desktops), so a frame goes out
// only when its pixels differ from the last one handed over.
class TrayFace final : public QObject
{
    Q_OBJECT
public:
    // Frames a face can show: every breathing phase with open eyes, then with closed eyes.
    static constexpr int frameCount = 2 * MenuBarIconGeometry::frameCount;

    // `frames`: the frames the face takes its pixels' identities from, shared with what draws
    // them.
    explicit TrayFace(Published<DesktopColorScheme>& colorScheme,
        std::shared_ptr<MenuBarIconFrameCache> frames = std::make_shared<MenuBarIconFrameCache>(),
        QObject* parent = nullptr);
    // Also follows the foreground colour the tray announces and the colour of the tray behind
    // the face, where the desktop states no preference.
    TrayFace(Published<DesktopColorScheme>& colorScheme, Published<std::optional<QColor>>& trayForeground,
        Published<std::optional<QColor>>& trayBackground,
        std::shared_ptr<MenuBarIconFrameCache> frames = std::make_shared<MenuBarIconFrameCache>(),
        QObject* parent = nullptr);

    // The face's colour: after the desktop's light or dark preference when it has one, else
    // black or white, whichever is nearer the tray's foreground, else whichever contrasts more
    // with the tray behind the face, else white. Two colours at most, so the frames drawn for
    // each stay few whatever a tray shows.
    static QColor inkFor(DesktopColorScheme scheme, const std::optional<QColor>& trayForeground,
        const std::optional<QColor>& trayBackground = std::nullopt);
    // The number under which the tray knows breathing phase `index` with open or closed eyes.
    static int frameNumber(int index, bool blink);

    // Shows breathing phase `index` with open or closed eyes.
    void show(int index, bool blink);

    QColor ink() const { return m_ink; }
    // Icons handed to the tray so far.
    int pushCount() const { return m_pushCount; }

Q_SIGNALS:
    // The tray is to show `frame` (see frameNumber) in `ink`.
    void pushed(const QColor& ink, int frame);

private:
    void recolor();

    std::shared_ptr<MenuBarIconFrameCache> m_frames;
    DesktopColorScheme m_scheme;
    std::optional<QColor> m_trayForeground;
    std::optional<QColor> m_trayBackground;
    QColor m_ink;
    int m_index = 0;
    bool m_blink = false;
    bool m_shown = false;
    QRgb m_pushedInk = 0;
    int m_pushedPixelID = -1;
    int m_pushCount = 0;
};

} // namespace kerplin
