#pragma once

#include "core/AppResources.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace kerplin {

class AppServices;
class DefaultsStore;
class DeferredTermination;
class DesktopFriendPetDirector;
class PetPanelVisibility;
class PetWindowController;
class PopoverPages;
class PopoverPanelController;
class StatusItemController;

// The running application: starts every long-lived service in its order, keeps the own pet's
// panel and the appearance in step with the settings, routes the addresses the application is
// opened with, and lets the process end only once the pending activity has had its chance to
// reach the service. It owns the application's services and the windows that show them (the
// tray item with its panel, the own pet's window) for the life of the process.
class AppDelegate final : public QObject
{
    Q_OBJECT
public:
    // Makes the services over `settings` (the user's settings file) and `resources` (the bundle),
    // and catches the requests to end (the quit menu item, SIGTERM, SIGINT, SIGHUP) from now on.
    // Nothing starts until the launch.
    AppDelegate(std::unique_ptr<DefaultsStore> settings, AppResources resources, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Starts everything; runs once, right before the event loop.
    void applicationDidFinishLaunching();
    // A request to end: answered later, once the pending activity is flushed (at most about 3 s).
    void applicationShouldTerminate();
    // Right before the process ends: today's seconds and the settings still waiting are written.
    void applicationWillTerminate();
    // Addresses the application was opened with, in their order: sign-in callbacks to the
    // sign-in session, anything else to the friends store.
    void openURLs(const QStringList& urls);
    // A later start without addresses: the panel opens, since the tray may be out of reach.
    void activate();

    DeferredTermination& termination() const;
    PopoverPanelController* popover() const { return m_popover.get(); }

private:
    // The launch, one step per function, in this order (launchSteps in the .cpp lists them).
    void becomeTrayApplication();
    void startActivityMonitor();
    void buildStatusItemAndPopover();
    void startProfileSync();
    void startActivitySync();
    void startFriendStore();
    void startPresenceSync();
    void startSquishDelivery();
    void startRealtimeClient();
    void createOwnPet();
    void startFriendPetDirector();
    void followPetAndAppearanceSettings();

    void orderPetPanel(bool shown);

    bool m_launched = false;
    // Made in this order and freed in reverse: the windows go before the services they show,
    // the panel before the tray item it hangs from. None has a QObject parent.
    const std::unique_ptr<AppServices> m_services;
    std::unique_ptr<PetWindowController> m_petController;
    std::unique_ptr<DesktopFriendPetDirector> m_friendPets;
    std::unique_ptr<StatusItemController> m_statusItemController;
    // What the panel's pages show, which the panel's root follows and builds its pages with.
    std::unique_ptr<PopoverPages> m_popoverPages;
    std::unique_ptr<PopoverPanelController> m_popover;
    std::unique_ptr<PetPanelVisibility> m_petPanelVisibility;
};

} // namespace kerplin
