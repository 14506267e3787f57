#include "AppDelegate.h"

#include "api/APIClient.h"
#include "api/APIConfig.h"
#include "api/TokenStore.h"
#include "app/AppLogging.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "base/QuitRequest.h"
#include "base/Scheduler.h"
#include "core/ActivityMonitor.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"
#include "core/AppearanceController.h"
#include "core/AuthSession.h"
#include "core/DeferredTermination.h"
#include "core/PetPanelVisibility.h"
#include "core/SampleFriendsSwitch.h"
#include "customize/CustomizeView.h"
#include "customize/GlimmerbyView.h"
#include "customize/ShareAnchor.h"
#include "friends/FriendPetDirector.h"
#include "friends/FriendProfileView.h"
#include "friends/FriendStore.h"
#include "friends/FriendsSection.h"
#include "friends/InviteView.h"
#include "friends/PresenceSync.h"
#include "friends/ProfileSync.h"
#include "friends/RealtimeClient.h"
#include "friends/SquishInbox.h"
#include "friends/SquishNotifier.h"
#include "friends/URLRouter.h"
#include "pet/PetWindowController.h"
#include "platform/DesktopSettings.h"
#include "platform/IdleTimeSourceFactory.h"
#include "platform/PlatformLogging.h"
#include "platform/TerminationSignals.h"
#include "platform/desktop/FloatingPanel.h"
#include "platform/desktop/QtDesktopScreens.h"
#include "popover/HomePage.h"
#include "popover/LoginView.h"
#include "popover/MyProfileView.h"
#include "popover/PopoverPages.h"
#include "popover/PopoverPanelController.h"
#include "popover/PopoverView.h"
#include "popover/StatusItemController.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>

namespace kerplin {

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , m_signals(new TerminationSignals(this))
    // Ends the event loop outright: a quit would first ask every window to close, and the
    // panels refuse, as a click on a window manager's close button must not end them.
    , m_termination(new DeferredTermination([] { QCoreApplication::exit(0); }, Scheduler::main(), this))
{
    connect(m_signals, &TerminationSignals::received, this, &AppDelegate::applicationShouldTerminate);
    QuitRequest::setHandler([this] { applicationShouldTerminate(); });
    // However the event loop ends, today's seconds are written on the way out.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate()
{
    QuitRequest::setHandler({});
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
    // Edits of the settings file made while Kerplin runs are taken in, except those of the keys
    // read once at start (the service, the keyring item, the sample switch): they wait for the
    // next start, so one run never mixes two services or two sign-ins.
    DefaultsStore& defaults = DefaultsStore::shared();
    defaults.keepStartValues({APIConfig::baseURLKey, TokenStore::accountKey, SampleFriendsSwitch::key});
    defaults.followOutsideEdits(Scheduler::main());
    // The desktop's appearance settings are what the views resolve their colours against.
    m_state = &AppState::shared();
    m_desktop = std::make_unique<DesktopSettings>();
    m_appearance = new AppearanceController(*m_desktop, this);
}

void AppDelegate::startActivityMonitor()
{
    // Its samples go on to the activity sync.
    m_monitor = std::make_unique<ActivityMonitor>(*m_state, createIdleTimeSource());
    m_monitor->setSampleSink([](std::optional<double> idleSeconds, const QDateTime& now) {
        ActivitySync::shared().observe(idleSeconds, now);
    });
    m_monitor->start();
}

namespace {

// Every page of the popover, built by the process's services each time it comes on screen.
PopoverPages::Factories pageFactories(AppState& state)
{
    FriendStore& friends = FriendStore::shared();
    PopoverPages::Factories pages;
    pages.signIn = [&state](PopoverNavigation&) -> QWidget* {
        return new LoginView(AuthSession::shared(), state.petKind);
    };
    pages.customize = [&state](PopoverNavigation& nav) -> QWidget* {
        return new CustomizeView(
            CustomizeView::defaultServices(), [&nav] { nav.setCustomize(false); },
            CustomizeView::firstTab(state));
    };
    pages.glimmerby = [&state, &friends](PopoverNavigation& nav) -> QWidget* {
        const std::optional<Friend> mate = friends.todayMate();
        if (!mate)
            return new QWidget;
        auto* anchor = new ShareAnchor;
        auto* page = new GlimmerbyView(
            state, friends, *mate, [&nav] { nav.setGlimmerby(false); }, anchor);
        anchor->setParent(page);
        return page;
    };
    pages.friendProfile = [&friends](PopoverNavigation& nav) -> QWidget* {
        return new FriendProfileView(friends, nav.flags().profileFriendID.value_or(QString()),
            [&nav] { nav.setFriendProfile(std::nullopt); });
    };
    // A successful join goes back too, so the popover returns home.
    pages.invite = [&state, &friends](PopoverNavigation& nav) -> QWidget* {
        return new InviteView(friends, state.petKind, [&nav] { nav.setInvite(false); });
    };
    pages.profile = [](PopoverNavigation& nav) -> QWidget* {
        return new MyProfileView(
            MyProfileView::Services::shared(), [&nav] { nav.setProfile(false); },
            [&nav] { nav.setCustomize(true); });
    };
    // The home page's status tray is the navigation's: every page change and the panel closing
    // shut it, and the page's own badge and clicks open and close it.
    pages.home = [&state, &friends](PopoverNavigation& nav) -> QWidget* {
        HomePage::Navigation open;
        open.openProfile = [&nav] { nav.setProfile(true); };
        open.openCustomize = [&nav] { nav.setCustomize(true); };
        open.openInvite = [&nav] { nav.setInvite(true); };
        open.openGlimmerby = [&nav] { nav.setGlimmerby(true); };
        open.openFriendProfile = [&nav](const QString& id) { nav.setFriendProfile(id); };
        auto* home = new HomePage({state, friends, AuthSession::shared()}, std::move(open));
        PopoverView::setBleed(home, FriendsSection::bleed);
        nav.followTray(home, [home](bool on, bool animated) { home->setTrayOpen(on, animated); });
        QObject::connect(home, &HomePage::trayOpenChanged, &nav, &PopoverNavigation::setTray);
        return home;
    };
    return pages;
}

} // namespace

void AppDelegate::buildStatusItemAndPopover()
{
    // The whole panel is built hidden, so the first click opens it at once.
    AuthSession& session = AuthSession::shared();
    m_statusItemController
        = new StatusItemController(*m_desktop, Scheduler::main(), RandomSource::system(), this);
    auto* root = new PopoverView(session.isSignedIn, *m_appearance);
    new PopoverPages(*root, FriendStore::shared(), m_state->hasSeenPetPicker, pageFactories(*m_state));
    m_popover = new PopoverPanelController(root, Scheduler::main(), this);
    m_popover->attach(*m_statusItemController);
}

void AppDelegate::startProfileSync()
{
    ProfileSync::shared().start();
}

void AppDelegate::startActivitySync()
{
    // Its flush is awaited before the process ends.
    ActivitySync& activity = ActivitySync::shared();
    activity.setServerTogetherDays(&FriendStore::shared().serverTogetherDays);
    activity.start();
    m_termination->setFlush(
        [](std::chrono::milliseconds timeout) { return ActivitySync::shared().flush(timeout, false); });
}

void AppDelegate::startFriendStore()
{
    FriendStore::shared().start();
}

void AppDelegate::startPresenceSync()
{
    PresenceSync::shared().start();
}

void AppDelegate::startSquishDelivery()
{
    // Clicks are listened for even while no notification service runs: one that starts later
    // (a desktop still logging in) shows the next squish, and its clicks must be heard too.
    SquishNotifier::shared().listenForClicks();
    SquishInbox::shared().start();
}

void AppDelegate::startRealtimeClient()
{
    RealtimeClient::shared().start();
}

void AppDelegate::createOwnPet()
{
    m_petController = std::make_unique<PetWindowController>(*m_state);
    m_petPanel = m_petController->floatingPanel();
}

void AppDelegate::startFriendPetDirector()
{
    // The friends' pets line up beside the own pet, and follow its size.
    FriendPetDirector& director = FriendPetDirector::shared();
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
        m_state->showPet, AuthSession::shared().isSignedIn, [this](bool shown) { orderPetPanel(shown); },
        this);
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
    if (m_state && !APIClient::shared().storeUnsavedTokens())
        qWarning(
            "kerplin: the keyring did not take the renewed sign-in; the next start may ask to sign in again");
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
    URLRouter(AuthSession::shared(), FriendStore::shared()).open(urls);
}

void AppDelegate::activate()
{
    if (m_statusItemController)
        m_statusItemController->activateFromElsewhere();
}

} // namespace kerplin
