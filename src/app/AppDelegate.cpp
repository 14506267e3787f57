#include "AppDelegate.h"

#include "api/APIClient.h"
#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "app/AppLogging.h"
#include "app/AppServices.h"
#include "app/URLRouter.h"
#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/RandomSource.h"
#include "base/Scheduler.h"
#include "core/DeferredTermination.h"
#include "core/PetPanelVisibility.h"
#include "friends/views/DesktopFriendPetDirector.h"
#include "friends/views/FriendPetWindowOnScreen.h"
#include "pet/PetWindowController.h"
#include "platform/HeapTrim.h"
#include "platform/PlatformLogging.h"
#include "platform/desktop/FloatingPanel.h"
#include "platform/desktop/QtDesktopScreens.h"
#include "platform/desktop/QtPointerLocation.h"
#include "popover/navigation/PageFactories.h"
#include "popover/navigation/PopoverPages.h"
#include "popover/navigation/PopoverView.h"
#include "popover/panel/PopoverPanelController.h"
#include "popover/panel/StatusItemController.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kerplin {

namespace {
using namespace std::chrono_literals;
constexpr auto heapTrimDelay = 1s;
} // namespace

AppDelegate::AppDelegate(std::unique_ptr<DefaultsStore> settings, AppResources resources, QObject* parent)
    : QObject(parent)
    , m_services(std::make_unique<AppServices>(std::move(settings), std::move(resources)))
{
    // However the event loop ends, today's seconds are written on the way out.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate() = default;

DeferredTermination& AppDelegate::termination() const
{
    return m_services->termination;
}

namespace {
struct LaunchStep
{
    const char* name;
    void (AppDelegate::*run)();
};
} // namespace

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;
    // The services were made with the delegate, each after the parts it is handed; the steps
    // start them, and build the windows that show them, in this order. A new long-lived service
    // that must be started gets a step of its own here.
    static constexpr LaunchStep launchSteps[] = {
        {"no quitting with the last window", &AppDelegate::becomeTrayApplication},
        {"activity monitor", &AppDelegate::startActivityMonitor},
        {"status item and popover", &AppDelegate::buildStatusItemAndPopover},
        {"profile sync", &AppDelegate::startProfileSync},
        {"activity sync", &AppDelegate::startActivitySync},
        {"friend store", &AppDelegate::startFriendStore},
        {"presence sync", &AppDelegate::startPresenceSync},
        {"squish delivery", &AppDelegate::startSquishDelivery},
        {"realtime client", &AppDelegate::startRealtimeClient},
        {"own pet", &AppDelegate::createOwnPet},
        {"friends' pets", &AppDelegate::startFriendPetDirector},
        {"own pet and appearance follow their settings", &AppDelegate::followPetAndAppearanceSettings},
    };
    for (const LaunchStep& step : launchSteps) {
        qCDebug(lcLaunch) << "launch:" << step.name;
        (this->*step.run)();
    }
}

void AppDelegate::becomeTrayApplication()
{
    // No window at start, and closing one never ends the process.
    QApplication::setQuitOnLastWindowClosed(false);
}

void AppDelegate::startActivityMonitor()
{
    // Its samples go on to the activity sync.
    m_services->monitor.start();
}

void AppDelegate::buildStatusItemAndPopover()
{
    // The whole panel is built hidden, so the first click opens it at once.
    AppServices& services = *m_services;
    m_statusItemController = std::make_unique<StatusItemController>(
        services.desktop, services.appearance.effective, Scheduler::main(), RandomSource::system());
    m_popoverPages = std::make_unique<PopoverPages>(services.friends, services.state.hasSeenPetPicker,
        pageFactories({services.state, services.friends, services.session, services.profile,
            services.activity, [&feedback = services.feedback](PetKind kind) { feedback.play(kind); },
            // From the event loop: the page that asked finishes what it is doing first.
            [this] { QTimer::singleShot(0, this, &AppDelegate::applicationShouldTerminate); },
            services.resources, services.decorations, services.backdrops}));
    m_popover = std::make_unique<PopoverPanelController>(
        [&services, pages = m_popoverPages.get()](QWidget* panel) {
            auto* root = new PopoverView(services.session.isSignedIn, services.appearance, Clock::system(),
                Scheduler::main(), panel, pages->builder());
            pages->drive(*root);
            return root;
        },
        m_statusItemController.get(), Scheduler::main());
    // The pages walked through while the panel was open are gone a moment after it closes; what
    // they took goes back to the system instead of waiting in the heap for the next opening.
    connect(m_popover.get(), &PopoverPanelController::closed, this, [popover = m_popover.get()] {
        QTimer::singleShot(heapTrimDelay, popover, [popover] {
            if (!popover->isOpen())
                HeapTrim::release();
        });
    });
}

void AppDelegate::startProfileSync()
{
    m_services->profile.start();
}

void AppDelegate::startActivitySync()
{
    m_services->activity.start();
}

void AppDelegate::startFriendStore()
{
    m_services->friends.start();
}

void AppDelegate::startPresenceSync()
{
    m_services->presence.start();
}

void AppDelegate::startSquishDelivery()
{
    // Clicks are listened for even while no notification service runs: one that starts later
    // (a desktop still logging in) shows the next squish, and its clicks must be heard too.
    m_services->squishNotifier.listenForClicks();
    m_services->squishInbox.start();
}

void AppDelegate::startRealtimeClient()
{
    m_services->realtime.start();
}

void AppDelegate::createOwnPet()
{
    SquishFeedback& feedback = m_services->feedback;
    m_petController = std::make_unique<PetWindowController>(m_services->state,
        PetWindowController::Environment {QtDesktopScreens::system(), QtPointerLocation::system(),
            m_services->session.isSignedIn, PetWanderer::Timing::system(),
            [&feedback](PetKind kind) { feedback.play(kind); }, [&feedback] { feedback.prepare(); },
            m_services->decorations, &m_services->appearance.effective});
}

void AppDelegate::startFriendPetDirector()
{
    // The friends' pets line up beside the own pet, and follow its size.
    AppServices& services = *m_services;
    m_friendPets = std::make_unique<DesktopFriendPetDirector>(DesktopFriendPetDirector::Services {
        services.state, services.friends, QtDesktopScreens::system(), Scheduler::main(), Clock::system(),
        RandomSource::system(), FriendPetWindowOnScreen::factory([&services] {
            return FriendPetWindow::Environment {QtDesktopScreens::system(), PetWanderer::Timing::system(),
                [&services] { return services.state.soundOn(); },
                [&services](PetKind kind) { services.feedback.play(kind); }, &services.appearance.effective};
        }),
        [panel = QPointer<QWidget>(m_petController->floatingPanel())]() -> std::optional<QRectF> {
            if (panel && panel->isVisible())
                return QtDesktopScreens::coordinates().fromQt(QRectF(panel->geometry()));
            return std::nullopt;
        }});
    DesktopFriendPetDirector* director = m_friendPets.get();
    connect(m_petController.get(), &PetWindowController::resized, director,
        [director](PetSize size) { director->petSizeChanged(size); });
    connect(&services.realtime, &RealtimeClient::friendStartedWork, director,
        [director](const QString& friendID) { director->friendStartedWork(friendID); });
    director->start();
}

void AppDelegate::followPetAndAppearanceSettings()
{
    // The own pet shows while the show-pet setting is on and the user is signed in; the
    // appearance follows its setting.
    AppState& state = m_services->state;
    m_petPanelVisibility = std::make_unique<PetPanelVisibility>(
        state.showPet, m_services->session.isSignedIn, [this](bool shown) { orderPetPanel(shown); });
    m_services->appearance.follow(state.appearanceMode);
}

void AppDelegate::orderPetPanel(bool shown)
{
    if (!m_petController)
        return;
    // In front of every window, whichever application is active; the panel takes no focus.
    if (shown)
        m_petController->panel().present();
    else
        m_petController->panel().dismiss();
}

void AppDelegate::applicationShouldTerminate()
{
    m_services->termination.request();
}

void AppDelegate::applicationWillTerminate()
{
    if (!m_launched)
        return;
    m_services->state.day.save();
    // Tokens renewed while the keyring was locked: the next start must find them.
    if (!m_services->api.storeUnsavedTokens())
        qWarning(
            "kerplin: the keyring did not take the renewed sign-in; the next start may ask to sign in again");
    // The settings file is written once a burst of changes settles: the last burst goes now,
    // over an edit left unreadable too, which would otherwise cost the run's settings.
    m_services->defaults.syncAtQuit();
}

void AppDelegate::openURLs(const QStringList& urls)
{
    if (urls.isEmpty())
        return;
    for (const QString& text : urls) {
        // Never the rest: a sign-in callback carries its code in the query.
        const QUrl url(text);
        qCDebug(lcUrls).noquote() << "opened" << url.scheme() + QStringLiteral("://") + url.host();
    }
    URLRouter(m_services->session, m_services->friends).open(urls);
}

void AppDelegate::activate()
{
    if (m_statusItemController)
        m_statusItemController->activateFromElsewhere();
}

} // namespace kerplin
