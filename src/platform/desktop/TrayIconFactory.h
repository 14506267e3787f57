#pragma once

#include "TrayIcon.h"

#include <QString>

#include <memory>

namespace kerplin {

enum class TrayIconKind {
    // Qt's tray item: a StatusNotifierItem, or Qt's own embedded window.
    Qt,
    // Our own window embedded in an X tray, showing frames kept on the X server.
    XEmbed,
};

// Picks the tray icon: Qt's wherever a StatusNotifierItem host runs (its icons are images on the
// bus either way) or off X11, and when `override` (KERPLIN_TRAY) is "qt"; else our own window.
TrayIconKind chooseTrayIcon(const QString& override, bool onX11, bool statusNotifierHost);

// Whether a StatusNotifierItem host has registered on the session bus. Asks the watcher with a
// short timeout, so a stuck bus never holds up the start.
bool statusNotifierHostRegistered();

class X11TrayManager;

// The tray icon for this session, never null; our own window docks with `manager`'s tray. The
// caller owns it, without a parent, and frees it before `manager`.
std::unique_ptr<TrayIcon> createTrayIcon(TrayArt art, X11TrayManager& manager);

} // namespace kerplin
