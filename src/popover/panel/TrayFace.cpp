/*
 * Chooses the face's ink from the desktop scheme and, optionally, the tray's colours, and on any
 * colour change shows the current frame again. show records the requested frame and emits pushed
 * only when the ink or the cached frame's pixel identity differs from the last push, so unchanged
 * animation steps send nothing to the tray.
 */
#include "TrayFace.h"

#include "popover/PopoverLogging.h"
#include "ui/MenuBarIcon.h"

#include <QLoggingCategory>

namespace kerplin {

// m_ink is computed from m_scheme in the initializer list, which relies on m_scheme being declared
// before m_ink.
TrayFace::TrayFace(Published<DesktopColorScheme>& colorScheme, std::shared_ptr<MenuBarIconFrameCache> frames,
    QObject* parent)
    : QObject(parent)
    , m_frames(std::move(frames))
    , m_scheme(colorScheme.value())
    , m_ink(inkFor(m_scheme, std::nullopt))
{
    colorScheme.subscribe(this, [this](DesktopColorScheme scheme) {
        m_scheme = scheme;
        recolor();
    });
}

TrayFace::TrayFace(Published<DesktopColorScheme>& colorScheme,
    Published<std::optional<QColor>>& trayForeground, Published<std::optional<QColor>>& trayBackground,
    std::shared_ptr<MenuBarIconFrameCache> frames, QObject* parent)
    : TrayFace(colorScheme, std::move(frames), parent)
{
    m_trayForeground = trayForeground.value();
    m_trayBackground = trayBackground.value();
    m_ink = inkFor(m_scheme, m_trayForeground, m_trayBackground);
    trayForeground.subscribe(this, [this](const std::optional<QColor>& color) {
        m_trayForeground = color;
        recolor();
    });
    trayBackground.subscribe(this, [this](const std::optional<QColor>& color) {
        m_trayBackground = color;
        recolor();
    });
}

QColor TrayFace::inkFor(DesktopColorScheme scheme, const std::optional<QColor>& trayForeground,
    const std::optional<QColor>& trayBackground)
{
    if (scheme != DesktopColorScheme::NoPreference)
        return MenuBarIcon::inkFor(scheme);
    if (trayForeground)
        return trayForeground->lightnessF() < 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    if (trayBackground)
        return MenuBarIcon::inkOn(*trayBackground);
    return MenuBarIcon::inkFor(scheme);
}

int TrayFace::frameNumber(int index, bool blink)
{
    constexpr int n = MenuBarIconGeometry::frameCount;
    // Wraps negative indices: index -1 gives n - 1, plus n with closed eyes.
    return (index % n + n) % n + (blink ? n : 0);
}

void TrayFace::recolor()
{
    m_ink = inkFor(m_scheme, m_trayForeground, m_trayBackground);
    // Before the first show nothing is emitted, only the ink updated.
    if (m_shown)
        show(m_index, m_blink);
}

void TrayFace::show(int index, bool blink)
{
    m_index = index;
    m_blink = blink;
    m_shown = true;
    const auto& frame = m_frames->forInk(m_ink)->frame(index, blink);
    // The first push always goes out, because m_pushCount is still zero.
    if (m_pushCount > 0 && m_pushedInk == m_ink.rgba() && m_pushedPixelID == frame.pixelID)
        return;
    m_pushedInk = m_ink.rgba();
    m_pushedPixelID = frame.pixelID;
    ++m_pushCount;
    qCDebug(lcTray) << "icon pushed";
    Q_EMIT pushed(m_ink, frameNumber(index, blink));
}

} // namespace kerplin
