#pragma once

#include "ScriptedRandom.h"
#include "VirtualScheduler.h"
#include "platform/DesktopSettings.h"
#include "platform/desktop/TrayIcon.h"
#include "popover/panel/StatusItemController.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <memory>

namespace kerplin::test {

// The tray item on the test display's tray host, with the desktop stating no preference, in
// virtual time; the face stands still unless asked to breathe. For tests that link the popover
// layer.
struct TrayItemFixture
{
    DesktopSettings desktop {QDBusConnection(QStringLiteral("kerplin-test-no-bus"))};
    // The panel's appearance, which the item's tooltip wears.
    Published<Appearance> appearance {Appearance::light};
    VirtualScheduler scheduler;
    ScriptedRandom random {{}, 0.5};
    std::unique_ptr<StatusItemController> controller;

    explicit TrayItemFixture(bool still = true)
    {
        desktop.reduceMotion = still;
        controller = std::make_unique<StatusItemController>(desktop, appearance, scheduler, random);
    }

    TrayIcon* item() const { return controller->statusItem(); }
    QRect where() const { return item()->geometry(); }
    // Whether the host has embedded the item: until then it reports nothing, or its own size at
    // the origin.
    bool docked() const { return !where().isEmpty() && where().x() > 0; }
    // The item as the screen shows it.
    QImage onScreen() const
    {
        const QRect r = where();
        return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    }
};

} // namespace kerplin::test
