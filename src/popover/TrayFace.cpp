#include "TrayFace.h"

#include "ui/MenuBarIcon.h"
#include "ui/MenuBarIconFrames.h"

#include <QLoggingCategory>

namespace kerplin {

namespace {
// Off unless asked for: one line per icon handed to the tray, for counting what the tray is
// made to redraw.
Q_LOGGING_CATEGORY(lcTray, "kerplin.tray", QtInfoMsg)
} // namespace

TrayFace::TrayFace(Published<DesktopColorScheme>& colorScheme, Push push, QObject* parent)
    : QObject(parent)
    , m_push(std::move(push))
    , m_ink(MenuBarIcon::inkFor(colorScheme.value()))
{
    colorScheme.subscribe(this, [this](DesktopColorScheme scheme) {
        m_ink = MenuBarIcon::inkFor(scheme);
        if (m_shown)
            show(m_index, m_blink);
    });
}

void TrayFace::show(int index, bool blink)
{
    m_index = index;
    m_blink = blink;
    m_shown = true;
    const auto& frame = MenuBarIconFrames::forInk(m_ink).frame(index, blink);
    if (m_pushCount > 0 && m_pushedInk == m_ink.rgba() && m_pushedPixelID == frame.pixelID)
        return;
    m_pushedInk = m_ink.rgba();
    m_pushedPixelID = frame.pixelID;
    ++m_pushCount;
    qCDebug(lcTray) << "icon pushed";
    m_push(frame.icon);
}

} // namespace kerplin
