#include "AppDelegate.h"

#include "api/APIClient.h"
#include "base/QuitRequest.h"
#include "base/Scheduler.h"
#include "core/ActivityMonitor.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"
#include "core/AppearanceController.h"
#include "core/AuthSession.h"
#include "core/DeferredTermination.h"
#include "core/PetPanelVisibility.h"
#include "friends/FriendPetDirector.h"
#include "friends/FriendStore.h"
#include "friends/PresenceSync.h"
#include "friends/ProfileSync.h"
#include "friends/RealtimeClient.h"
#include "friends/SquishInbox.h"
#include "friends/SquishNotifier.h"
#include "friends/UrlRouter.h"
#include "pet/PetWindowController.h"
#include "platform/DesktopSettings.h"
#include "platform/FloatingPanel.h"
#include "platform/IdleTimeSourceFactory.h"
#include "platform/NotificationService.h"
#include "platform/TerminationSignals.h"
#include "popover/LoginView.h"
#include "popover/PopoverPanelController.h"
#include "popover/PopoverView.h"
#include "popover/StatusItemController.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>

namespace kerplin {

namespace {
Q_LOGGING_CATEGORY(lcUrls, "kerplin.urls", QtInfoMsg)
} // namespace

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

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_state)
        return;
    // 1. A tray application: no window at start, and closing one never ends the process.
    QApplication::setQuitOnLastWindowClosed(false);

    // 2. The state; the desktop's appearance settings and the appearance views resolve against.
    AppState& state = AppState::shared();
    m_state = &state;
    AuthSession& session = AuthSession::shared();
    m_desktop = std::make_unique<DesktopSettings>();
    m_appearance = new AppearanceController(*m_desktop, this);

    // 3. The activity monitor; its samples go on to the activity sync.
    m_monitor = std::make_unique<ActivityMonitor>(state, createIdleTimeSource());
    m_monitor->setSampleSink([](std::optional<double> idleSeconds, const QDateTime& now) {
        ActivitySync::shared().observe(idleSeconds, now);
    });
    m_monitor->start();

    // 4. The tray item and the popover panel it opens, built hidden.
    m_statusItemController
        = new StatusItemController(*m_desktop, Scheduler::main(), RandomSource::system(), this);
    auto* root = new PopoverView(session.isSignedIn, *m_appearance);
    root->setPage(PopoverPage::signIn, new LoginView(session, state.petKind));
    m_popover = new PopoverPanelController(root, Scheduler::main(), this);
    m_popover->attach(*m_statusItemController);

    // 5.
    ProfileSync::shared().start();
    // 6. The activity sync, whose flush is awaited before the process ends.
    ActivitySync& activity = ActivitySync::shared();
    activity.setServerTogetherDays(&FriendStore::shared().serverTogetherDays);
    activity.start();
    m_termination->setFlush(
        [](std::chrono::milliseconds timeout) { return ActivitySync::shared().flush(timeout, false); });
    // 7.
    FriendStore::shared().start();
    // 8.
    PresenceSync::shared().start();

    // 9. The notifier hears clicks on its notifications only where the desktop can deliver them.
    SquishNotifier& notifier = SquishNotifier::shared();
    if (NotificationService::isAvailable())
        notifier.listenForClicks();
    // 10.
    SquishInbox::shared().start();
    // 11.
    RealtimeClient::shared().start();

    // 12-14. The own pet's window, its size changes passed on to the friends' pets, which line
    //    up beside it.
    m_petController = std::make_unique<PetWindowController>(state);
    m_petPanel = m_petController->floatingPanel();
    FriendPetDirector& director = FriendPetDirector::shared();
    m_petController->setOnResized([&director](PetSize size) { director.petSizeChanged(size); });
    director.myPetFrame = [panel = QPointer<QWidget>(m_petPanel)]() -> std::optional<QRect> {
        if (panel && panel->isVisible())
            return panel->geometry();
        return std::nullopt;
    };
    // 15.
    director.start();

    // 16. The own pet shows while the show-pet setting is on and the user is signed in.
    m_petPanelVisibility = new PetPanelVisibility(
        state.showPet, session.isSignedIn, [this](bool shown) { orderPetPanel(shown); }, this);
    // 17. The appearance follows its setting.
    m_appearance->follow(state.appearanceMode);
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
        m_state->save();
    // Tokens renewed while the keyring was locked: the next start must find them.
    if (m_state && !APIClient::shared().storeUnsavedTokens())
        qWarning(
            "kerplin: the keyring did not take the renewed sign-in; the next start may ask to sign in again");
}

void AppDelegate::openUrls(const QStringList& urls)
{
    if (urls.isEmpty())
        return;
    for (const QString& text : urls) {
        // Never the rest: a sign-in callback carries its code in the query.
        const QUrl url(text);
        qCDebug(lcUrls).noquote() << "opened" << url.scheme() + QStringLiteral("://") + url.host();
    }
    UrlRouter(AuthSession::shared(), FriendStore::shared()).open(urls);
}

void AppDelegate::activate()
{
    if (m_statusItemController)
        m_statusItemController->activateFromElsewhere();
}

} // namespace kerplin
