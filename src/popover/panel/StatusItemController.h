#pragma once

#include "PopoverAnchor.h"
#include "base/Published.h"
#include "base/RandomSource.h"
#include "base/Scheduler.h"
#include "model/Appearance.h"
#include "platform/DesktopSettings.h"
#include "ui/MenuBarIconFrameCache.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace kerplin {

class MenuBarIconAnimator;
class TrayFace;
class TrayIcon;
struct TrayArt;
class X11TrayManager;

// The one tray item through which the user reaches everything but the pets: the breathing face,
// and activation asking for the popover panel. The panel itself listens to the two requests
// below; this class never sees it.
class StatusItemController final : public QObject
{
    Q_OBJECT
public:
    // The item's tooltip, which StatusNotifierItem hosts also read out as its title.
    static const QString title;

    // Shows the item (still face first) and starts the face's animation; the item's tooltip, where
    // Qt draws it, wears the panel's `appearance`. Made once, by the application, for the life of
    // the process.
    StatusItemController(DesktopSettings& desktop, Published<Appearance>& appearance,
        Scheduler& scheduler = Scheduler::main(), RandomSource& random = RandomSource::system(),
        QObject* parent = nullptr);
    // The same on a tray icon of the caller's making (it takes the icon over).
    StatusItemController(std::unique_ptr<TrayIcon> icon, DesktopSettings& desktop,
        Published<Appearance>& appearance, Scheduler& scheduler, RandomSource& random,
        QObject* parent = nullptr);

    ~StatusItemController() override;

    // The face's frames, as every tray icon takes them.
    // `frames` keeps those drawn for the icon.
    static TrayArt art(
        std::shared_ptr<MenuBarIconFrameCache> frames = std::make_shared<MenuBarIconFrameCache>());

    TrayIcon* statusItem() const { return m_statusItem.get(); }
    MenuBarIconAnimator* iconAnimator() const { return m_iconAnimator; }
    TrayFace* face() const { return m_face; }

    // Opens the panel from outside the tray: when Kerplin is started again while it runs, and
    // wherever the desktop has no tray to click (a default GNOME session), so the panel can
    // still be reached. It hangs from the item when the tray tells where that is, else from
    // the top right of the primary screen.
    void activateFromElsewhere();

Q_SIGNALS:
    // The item was clicked: open the panel when it is hidden, close it when it is shown.
    void togglePopover(const kerplin::PopoverAnchor& anchor);
    // Open the panel (or leave it open).
    void openPopover(const kerplin::PopoverAnchor& anchor);

private:
    void setUp(std::unique_ptr<TrayIcon> icon, DesktopSettings& desktop, Published<Appearance>& appearance,
        Scheduler& scheduler, RandomSource& random);
    void clicked();

    // The X tray's manager, followed once for the icon and the colours the tray announces. The
    // icon docks with it, so it is made before the icon and freed after it.
    std::unique_ptr<X11TrayManager> m_trayManager;
    // The face's frames, drawn once per ink for the face and the icon.
    std::shared_ptr<MenuBarIconFrameCache> m_frames;
    std::unique_ptr<TrayIcon> m_statusItem;
    TrayFace* m_face = nullptr;
    MenuBarIconAnimator* m_iconAnimator = nullptr;
};

} // namespace kerplin
