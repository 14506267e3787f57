/*
 * Owns the tray item and turns its clicks into popover requests. Icons flow from the animator's
 * frameChanged signal into TrayFace::show, which hands them to the tray item through a guarded
 * pointer. A plain click emits togglePopover, anchored at the item and the pointer.
 * activateFromElsewhere emits openPopover, anchored at the item and the primary screen's available
 * area.
 */
#include "StatusItemController.h"

#include "MenuBarIconAnimator.h"
#include "TrayFace.h"
#include "platform/desktop/X11TrayColors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace kerplin {

const QString StatusItemController::title = QStringLiteral("포르미");

StatusItemController::StatusItemController(
    DesktopSettings& desktop, Scheduler& scheduler, RandomSource& random, QObject* parent)
    : QObject(parent)
    , m_statusItem(new QSystemTrayIcon(this))
{
    m_statusItem->setToolTip(title);
    // The guarded pointer lets the push lambda do nothing once the tray item is gone.
    QPointer<QSystemTrayIcon> item = m_statusItem;
    m_trayColors = new X11TrayColors(this);
    m_face = new TrayFace(
        desktop.colorScheme, m_trayColors->foreground,
        [item](const QIcon& icon) {
            if (item)
                item->setIcon(icon);
        },
        this);
    // Phase 0 with open eyes gives the tray an icon before the item is shown.
    m_face->show(0, false);
    connect(m_statusItem, &QSystemTrayIcon::activated, this, &StatusItemController::activated);

    m_iconAnimator = new MenuBarIconAnimator(desktop.reduceMotion, scheduler, random, this);
    connect(m_iconAnimator, &MenuBarIconAnimator::frameChanged, m_face, &TrayFace::show);
    m_statusItem->show();
}

void StatusItemController::activated(QSystemTrayIcon::ActivationReason reason)
{
    // Only the plain click: a double click also sends a plain click first, and the item has no
    // context menu.
    if (reason != QSystemTrayIcon::Trigger)
        return;
    Q_EMIT togglePopover(PopoverAnchor::forActivation(m_statusItem->geometry(), QCursor::pos()));
}

void StatusItemController::activateFromElsewhere()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the anchor gets an empty rectangle.
    Q_EMIT openPopover(PopoverAnchor::withoutPointer(
        m_statusItem->geometry(), screen ? screen->availableGeometry() : QRect()));
}

} // namespace kerplin
