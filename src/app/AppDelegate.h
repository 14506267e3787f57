#pragma once

#include "core/AppResources.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QWidget;

namespace kerplin {

class ActivityMonitor;
class AppServices;
class AppState;
class AppearanceController;
class DefaultsStore;
class DeferredTermination;
class DesktopSettings;
class PetPanelVisibility;
class PetWindowController;
class PopoverPanelController;
class StatusItemController;
class TerminationSignals;

// The running application: starts every long-lived service in its order, keeps the own pet's
// panel and the appearance in step with the settings, routes the addresses the application is
// opened with, and lets the process end only once the pending activity has had its chance to
// reach the service. It owns the application's services, the activity monitor, the tray item
// with its panel and the own pet's window for the life of the process.
class AppDelegate final : public QObject
{
    Q_OBJECT
public:
    // Catches the requests to end (the quit menu item, SIGTERM, SIGINT, SIGHUP) from now on. The
    // services are made over `settings` (the user's settings file) and `resources` (the bundle)
    // at launch.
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

    DeferredTermination& termination() const { return *m_termination; }
    StatusItemController* statusItemController() const { return m_statusItemController; }
    PopoverPanelController* popover() const { return m_popover; }

private:
    // The launch, one step per function, in this order (launchSteps in the .cpp lists them).
    void becomeTrayApplication();
    void createStateAndAppearance();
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
    void followSettings();

    void orderPetPanel(bool shown);

    // Handed to the services when they are made.
    std::unique_ptr<DefaultsStore> m_settings;
    AppResources m_resources;
    TerminationSignals* m_signals;
    DeferredTermination* m_termination;
    std::unique_ptr<AppServices> m_services;
    AppState* m_state = nullptr;
    std::unique_ptr<DesktopSettings> m_desktop;
    AppearanceController* m_appearance = nullptr;
    std::unique_ptr<ActivityMonitor> m_monitor;
    StatusItemController* m_statusItemController = nullptr;
    PopoverPanelController* m_popover = nullptr;
    std::unique_ptr<PetWindowController> m_petController;
    // The own pet's panel, for the friends' pets to line up beside.
    QPointer<QWidget> m_petPanel;
    PetPanelVisibility* m_petPanelVisibility = nullptr;
};

} // namespace kerplin
