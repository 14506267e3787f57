/*
 * Reports the screens Qt knows in desktop coordinates, flipping y about the bottom edge of the
 * primary screen. The conversion is built afresh on each call, so it follows changes to the
 * screens.
 */
#include "QtDesktopScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace kerplin {

QList<ScreenInfo> QtDesktopScreens::screens() const
{
    QList<ScreenInfo> result;
    for (const QScreen* screen : QGuiApplication::screens())
        result << info(*screen);
    return result;
}

std::optional<ScreenInfo> QtDesktopScreens::mainScreen() const
{
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        return info(*primary);
    return std::nullopt;
}

ScreenCoordinates QtDesktopScreens::coordinates()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen, a flip height of 0 is used.
    if (!primary)
        return ScreenCoordinates(0);
    const QRect g = primary->geometry();
    // The bottom of the primary screen in Qt's coordinates: a 1920x1080 primary screen at 0,0
    // gives 1080.
    return ScreenCoordinates(g.y() + g.height());
}

ScreenInfo QtDesktopScreens::info(const QScreen& screen)
{
    const ScreenCoordinates c = coordinates();
    return {c.fromQt(QRectF(screen.geometry())), c.fromQt(QRectF(screen.availableGeometry()))};
}

QtDesktopScreens& QtDesktopScreens::system()
{
    static QtDesktopScreens instance;
    return instance;
}

} // namespace kerplin
