#include "AppDelegate.h"

#include "api/APIClient.h"
#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "app/AppLogging.h"
#include "app/AppServices.h"
#include "app/URLRouter.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "base/Scheduler.h"
#include "core/ActivityMonitor.h"
#include "core/AppearanceController.h"
#include "core/DeferredTermination.h"
#include "core/PetPanelVisibility.h"
#include "pet/PetWindowController.h"
#include "platform/DesktopSettings.h"
#include "platform/HeapTrim.h"
#include "platform/IdleTimeSourceFactory.h"
#include "platform/PlatformLogging.h"
#include "platform/TerminationSignals.h"
#include "platform/desktop/FloatingPanel.h"
#include "platform/desktop/QtDesktopScreens.h"
#include "platform/desktop/QtPointerLocation.h"
#include "popover/PageFactories.h"
#include "popover/PopoverPages.h"
#include "popover/PopoverPanelController.h"
#include "popover/PopoverView.h"
#include "popover/StatusItemController.h"
#include "ui/ToolTipColours.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

namespace kerplin {

namespace {
using namespace std::chrono_literals;
constexpr auto heapTrimDelay = 1s;
} // namespace

AppDelegate::AppDelegate(std::unique_ptr<DefaultsStore> settings, AppResources resources, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_resources(std::move(resources))
    , m_signals(new TerminationSignals(this))
    // Ends the event loop outright: a quit would first ask every window to close, and the
    // panels refuse, as a click on a window manager's close button must not end them.
    , m_termination(new DeferredTermination([] { QCoreApplication::exit(0); }, Scheduler::main(), this))
{
    connect(m_signals, &TerminationSignals::received, this, &AppDelegate::applicationShouldTerminate);
    // However the event loop ends, today's seconds are written on the way out.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate()
{
    // The panels, pages and pets go before the services they show, the services last.
    delete m_petPanelVisibility;
    delete m_popover;
    delete m_statusItemController;
    m_petController.reset();
    m_monitor.reset();
    m_services.reset();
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
    if (m_state)
        return;
    // The order matters: each step may use what the steps before it made. A new long-lived
    // service gets a step of its own here.
    static constexpr LaunchStep launchSteps[] = {
        {"tray application", &AppDelegate::becomeTrayApplication},
        {"state and appearance", &AppDelegate::createStateAndAppearance},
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
        {"settings followed", &AppDelegate::followSettings},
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

void AppDelegate::createStateAndAppearance()
{
    // Every long-lived part is made here, each after the parts it is handed; the steps below start
    // them in the launch's own order.
    m_services = std::make_unique<AppServices>(std::move(m_settings), m_resources);
    m_state = &m_services->state;
    // The desktop's appearance settings are what the views resolve their colours against.
    m_desktop = std::make_unique<DesktopSettings>();
    m_appearance = new AppearanceController(*m_desktop, this);
    ToolTipColours::follow(*m_appearance);
}

void AppDelegate::startActivityMonitor()
{
    // Its samples go on to the activity sync.
    m_monitor = std::make_unique<ActivityMonitor>(*m_state, createIdleTimeSource());
    m_monitor->setSampleSink([&activity = m_services->activity](std::optional<double> idleSeconds,
                                 const QDateTime& now) { activity.observe(idleSeconds, now); });
    m_monitor->start();
}

void AppDelegate::buildStatusItemAndPopover()
{
    // The whole panel is built hidden, so the first click opens it at once.
    AppServices& services = *m_services;
    m_statusItemController
        = new StatusItemController(*m_desktop, Scheduler::main(), RandomSource::system(), this);
    auto* root = new PopoverView(services.session.isSignedIn, *m_appearance);
    new PopoverPages(*root, services.friends, m_state->hasSeenPetPicker,
        pageFactories({services.state, services.friends, services.session, services.profile,
            services.activity, [&feedback = services.feedback](PetKind kind) { feedback.play(kind); },
            // From the event loop: the page that asked finishes what it is doing first.
            [this] { QTimer::singleShot(0, this, &AppDelegate::applicationShouldTerminate); },
            services.resources, services.decorations, services.backdrops}));
    m_popover = new PopoverPanelController(root, Scheduler::main(), this);
    m_popover->attach(*m_statusItemController);
    // The pages walked through while the panel was open are gone a moment after it closes; what
    // they took goes back to the system instead of waiting in the heap for the next opening.
    connect(m_popover, &PopoverPanelController::closed, this, [popover = m_popover] {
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
    // Its flush is awaited before the process ends.
    ActivitySync& activity = m_services->activity;
    activity.setServerTogetherDays(&m_services->friends.serverTogetherDays);
    activity.start(m_services->session.isSignedIn);
    m_termination->setFlush(
        [&activity](std::chrono::milliseconds timeout) { return activity.flush(timeout, false); });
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
    m_petController = std::make_unique<PetWindowController>(*m_state,
        PetWindowController::Environment {QtDesktopScreens::system(), QtPointerLocation::system(),
            m_services->session.isSignedIn, PetWanderer::Timing::system(),
            [&feedback](PetKind kind) { feedback.play(kind); }, [&feedback] { feedback.prepare(); },
            m_services->decorations});
    m_petPanel = m_petController->floatingPanel();
}

void AppDelegate::startFriendPetDirector()
{
    // The friends' pets line up beside the own pet, and follow its size.
    FriendPetDirector& director = m_services->friendPets;
    m_petController->setOnResized([&director](PetSize size) { director.petSizeChanged(size); });
    director.myPetFrame = [panel = QPointer<QWidget>(m_petPanel)]() -> std::optional<QRectF> {
        if (panel && panel->isVisible())
            return QtDesktopScreens::coordinates().fromQt(QRectF(panel->geometry()));
        return std::nullopt;
    };
    director.start();
}

void AppDelegate::followSettings()
{
    // The own pet shows while the show-pet setting is on and the user is signed in; the
    // appearance follows its setting.
    m_petPanelVisibility = new PetPanelVisibility(
        m_state->showPet, m_services->session.isSignedIn, [this](bool shown) { orderPetPanel(shown); }, this);
    m_appearance->follow(m_state->appearanceMode);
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
    m_termination->request();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_state)
        m_state->day.save();
    // Tokens renewed while the keyring was locked: the next start must find them.
    if (m_state && !m_services->api.storeUnsavedTokens())
        qWarning(
            "kerplin: the keyring did not take the renewed sign-in; the next start may ask to sign in again");
    // The settings file is written once a burst of changes settles: the last burst goes now,
    // over an edit left unreadable too, which would otherwise cost the run's settings.
    if (m_services)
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
