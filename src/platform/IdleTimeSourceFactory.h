#pragma once

#include "IdleTimeSource.h"

#include <QString>

#include <memory>

namespace kerplin {

enum class IdleTimeSourceKind {
    None,
    X11ScreenSaver,
    MutterIdleMonitor,
};

// Picks the idle-time source for a session of type `sessionType` (as XDG_SESSION_TYPE names
// it). On Wayland only the compositor sees every input; the X server under XWayland sees only
// X clients' input and would call a typing user idle, so it is never used there. GNOME's
// monitor is the Wayland source: KDE's compositor offers only idle-timeout notifications, no
// idle time to read, so a KDE Wayland session has no source.
IdleTimeSourceKind chooseIdleTimeSource(const QString& sessionType, bool x11ScreenSaverAvailable);

// The source for this session (XDG_SESSION_TYPE), never null: with no source it answers
// nothing, and the user counts as away.
std::unique_ptr<IdleTimeSource> createIdleTimeSource();
std::unique_ptr<IdleTimeSource> createIdleTimeSource(const QString& sessionType);

} // namespace kerplin
