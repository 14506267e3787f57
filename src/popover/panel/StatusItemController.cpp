/*
 * Builds the tray item as a tray icon, a TrayFace and a MenuBarIconAnimator. The face picks the
 * ink and pushes frames to the icon, and the animator drives the face's breathing phases. A click
 * becomes togglePopover with an anchor from the icon's geometry or the cursor.
 * activateFromElsewhere emits openPopover anchored at the icon or at the primary screen's corner.
 * The icon's tooltip follows the published appearance and is hidden between the popover's open and
 * close notifications.
 */
#include "StatusItemController.h"

#include "MenuBarIconAnimator.h"
#include "TrayFace.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "platform/desktop/TrayIconFactory.h"
#include "platform/desktop/X11TrayManager.h"
#include "ui/MenuBarIcon.h"
#include "ui/MenuBarIconFrameCache.h"
#include "ui/ToolTipColours.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

namespace kerplin {

const QString StatusItemController::title = QStringLiteral("포르미");

TrayArt StatusItemController::art(std::shared_ptr<MenuBarIconFrameCache> frames)
{
    // Frames below n have open eyes and frames from n on have closed ones, so with n phases frame
    // n + 2 is phase 2 with closed eyes.
    constexpr int n = MenuBarIconGeometry::frameCount;
    TrayArt art;
    art.frameCount = TrayFace::frameCount;
    art.icon = [frames](const QColor& ink, int frame) {
        return frames->forInk(ink)->frame(frame % n, frame >= n).icon;
    };
    // Unlike the icons, which come from the cache for that ink, images are rendered afresh at the
    // requested pixel size with the phase's breath stretch.
    art.image = [](const QColor& ink, int frame, QSize pixels) {
        return MenuBarIcon::render(MenuBarIconGeometry::breathStretch(frame % n), frame >= n, ink, 1, pixels);
    };
    return art;
}

StatusItemController::StatusItemController(DesktopSettings& desktop, Published<Appearance>& appearance,
    Scheduler& scheduler, RandomSource& random, QObject* parent)
    : QObject(parent)
    , m_trayManager(std::make_unique<X11TrayManager>())
    , m_frames(std::make_shared<MenuBarIconFrameCache>())
{
    // The icon's art shares m_frames, so the face and the icon draw from one cache.
    setUp(createTrayIcon(art(m_frames), *m_trayManager), desktop, appearance, scheduler, random);
}

// This still makes its own tray manager, whose foreground colour the face follows, even though the
// icon comes from the caller.
StatusItemController::StatusItemController(std::unique_ptr<TrayIcon> icon, DesktopSettings& desktop,
    Published<Appearance>& appearance, Scheduler& scheduler, RandomSource& random, QObject* parent)
    : QObject(parent)
    , m_trayManager(std::make_unique<X11TrayManager>())
    , m_frames(std::make_shared<MenuBarIconFrameCache>())
{
    setUp(std::move(icon), desktop, appearance, scheduler, random);
}

StatusItemController::~StatusItemController() = default;

void StatusItemController::setUp(std::unique_ptr<TrayIcon> icon, DesktopSettings& desktop,
    Published<Appearance>& appearance, Scheduler& scheduler, RandomSource& random)
{
    m_statusItem = std::move(icon);
    m_statusItem->setToolTip(title);
    // The appearance subscription and both observers are registered on this controller, not on the
    // icon, so each lambda checks this guarded pointer before using it.
    QPointer<TrayIcon> item = m_statusItem.get();
    // The item is a window of its own, under no appearance of the panel's: its tooltip takes the
    // panel's colours from here. The delivered value is the new one.
    appearance.subscribe(this,
        [item](Appearance now) {
            if (item)
                item->setToolTipPalette(ToolTipColours::palette(QToolTip::palette(), now));
        },
        {.currentFirst = true});
    // Ink follows the desktop scheme, the colour the tray manager announces and the icon's own
    // background.
    m_face = new TrayFace(
        desktop.colorScheme, m_trayManager->foreground, m_statusItem->background, m_frames, this);
    // Connected before the first show, so that first frame reaches the icon.
    connect(m_face, &TrayFace::pushed, m_statusItem.get(), &TrayIcon::showFrame);
    m_face->show(0, false);
    connect(m_statusItem.get(), &TrayIcon::clicked, this, &StatusItemController::clicked);
    // The item's tooltip would cover the panel it opened.
    auto& center = NotificationCenter::shared();
    center.observe(notifications::popoverDidOpen, this, [item](const QVariantMap&) {
        if (item)
            item->setToolTipShown(false);
    });
    center.observe(notifications::popoverDidClose, this, [item](const QVariantMap&) {
        if (item)
            item->setToolTipShown(true);
    });

    m_iconAnimator = new MenuBarIconAnimator(desktop.reduceMotion, scheduler, random, this);
    connect(m_iconAnimator, &MenuBarIconAnimator::frameChanged, m_face, &TrayFace::show);
    // The icon is shown last, once its tooltip, palette and first frame are set.
    m_statusItem->show();
}

void StatusItemController::clicked()
{
    // The cursor position matters only when the icon reports an empty geometry.
    Q_EMIT togglePopover(PopoverAnchor::forActivation(m_statusItem->geometry(), QCursor::pos()));
}

void StatusItemController::activateFromElsewhere()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without any screen the available area is a null rectangle, which PopoverPlacement then works
    // from.
    Q_EMIT openPopover(PopoverAnchor::withoutPointer(
        m_statusItem->geometry(), screen ? screen->availableGeometry() : QRect()));
}

} // namespace kerplin
