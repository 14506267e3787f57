#include "IdleTimeSourceFactory.h"

#include "MutterIdleTimeSource.h"
#include "X11IdleTimeSource.h"

namespace kerplin {

namespace {
bool isWayland(const QString& sessionType)
{
    return sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}
} // namespace

IdleTimeSourceKind chooseIdleTimeSource(const QString& sessionType, bool x11ScreenSaverAvailable)
{
    if (isWayland(sessionType))
        return IdleTimeSourceKind::MutterIdleMonitor;
    if (x11ScreenSaverAvailable)
        return IdleTimeSourceKind::X11ScreenSaver;
    return IdleTimeSourceKind::None;
}

std::unique_ptr<IdleTimeSource> createIdleTimeSource()
{
    return createIdleTimeSource(qEnvironmentVariable("XDG_SESSION_TYPE"));
}

std::unique_ptr<IdleTimeSource> createIdleTimeSource(const QString& sessionType)
{
    // Only open an X connection where it could be used.
    std::unique_ptr<X11IdleTimeSource> x11;
    if (!isWayland(sessionType))
        x11 = X11IdleTimeSource::open();
    switch (chooseIdleTimeSource(sessionType, x11 != nullptr)) {
    case IdleTimeSourceKind::MutterIdleMonitor:
        // Answers nothing while GNOME's monitor is absent, which is the "no source" case.
        return std::make_unique<MutterIdleTimeSource>();
    case IdleTimeSourceKind::X11ScreenSaver:
        return x11;
    case IdleTimeSourceKind::None:
        break;
    }
    return std::make_unique<UnavailableIdleTimeSource>();
}

} // namespace kerplin
