#include "AppServices.h"

#include "api/APIConfig.h"
#include "base/Clock.h"
#include "base/Scheduler.h"
#include "base/UserCalendar.h"
#include "core/DecorationCatalog.h"
#include "core/SampleFriendsSwitch.h"
#include "friends/FriendSourceFactory.h"
#include "platform/BrowserLauncher.h"
#include "platform/DeviceName.h"
#include "platform/IdleTimeSourceFactory.h"
#include "platform/SecureRandom.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace kerplin {

AppServices::AppServices(std::unique_ptr<DefaultsStore> settings, AppResources bundle)
    : settingsFile(std::move(settings))
    , defaults(*settingsFile)
    , resources(std::move(bundle))
    , decorations(DecorationCatalog::load(resources.folderURL(u"Decorations")))
    , backdrops(resources.folderURL(u"Backgrounds"))
    , tokenStore(keyring, TokenStore::accountFor(defaults), APIConfig::originOf(APIConfig::baseURL(defaults)))
    , api(APIConfig::baseURL(defaults), tokenStore)
    , state(defaults, Clock::system(), UserCalendar::system())
    , appearance(desktop)
    , seasonGoals(state, decorations)
    , feedback(SquishFeedback::Environment::bundled(
          resources, [this] { return float(state.soundVolume.value()); }, sound))
    , activity({state, api, tokenStore, Scheduler::main(), isSignedIn})
    , monitor(state, createIdleTimeSource())
    // Ends the event loop outright: a quit would first ask every window to close, and the
    // panels refuse, as a click on a window manager's close button must not end them.
    , termination([] { QCoreApplication::exit(0); }, Scheduler::main())
    , session({api, tokenStore, state, defaults, BrowserLauncher::system(), SecureRandom::system(),
          DeviceName::system(), activity, isSignedIn})
    , notifications(QDBusConnection::sessionBus(), Scheduler::main(),
          QGuiApplication::applicationDisplayName(), QGuiApplication::desktopFileName())
    , squishNotifier(
          {state, defaults, notifications, [] { return !QGuiApplication::desktopFileName().isEmpty(); }})
    // The realtime client comes later and reaches back to the store: it is asked only when a
    // poll ticks.
    , friends({defaults, session.isSignedIn, api, Scheduler::main(), Clock::system(), UserCalendar::system(),
                  [this] { return realtime.isConnected(); }, decorations},
          createFriendSource(defaults))
    , profile(state, session.isSignedIn, api)
    // Reports go over the socket while it is open.
    , presence({state, api, tokenStore, session.isSignedIn,
          [this](QString type, JsonWriter data) { return realtime.send(std::move(type), std::move(data)); },
          Scheduler::main()})
    // As the store: the realtime client is asked only when a check ticks.
    , squishInbox({api, tokenStore, session.isSignedIn, state, friends, Scheduler::main(), Clock::system(),
          [this] { return realtime.isConnected(); }})
    , realtime({api, tokenStore, session.isSignedIn, sleepWatcher, Scheduler::main(), Clock::system(),
          friends, squishInbox})
{
    // Edits of the settings file made while Kerplin runs are taken in, except those of the keys
    // read once at start (the service, the keyring item, the sample switch): they wait for the
    // next start, so one run never mixes two services or two sign-ins.
    defaults.keepStartValues({APIConfig::baseURLKey, TokenStore::accountKey, SampleFriendsSwitch::key});
    defaults.followOutsideEdits();

    // The monitor's samples go on to the activity sync, whose flush is awaited before the process
    // ends, on SIGTERM, SIGINT and SIGHUP too.
    QObject::connect(&monitor, &ActivityMonitor::sampled, &activity,
        [this](
            std::optional<double> idleSeconds, const QDateTime& now) { activity.observe(idleSeconds, now); });
    termination.setFlush(
        [this](std::chrono::milliseconds timeout) { return activity.flush(timeout, false); });
    QObject::connect(
        &terminationSignals, &TerminationSignals::received, &termination, &DeferredTermination::request);

    QObject::connect(&realtime, &RealtimeClient::socketOpened, &presence, &PresenceSync::heartbeatNow);
    QObject::connect(
        &friends, &FriendStore::friendsFound, &squishNotifier, &SquishNotifier::requestPermissionIfNeeded);
    QObject::connect(
        &squishInbox, &ServerSquishInbox::squishesReceived, &squishNotifier, &SquishNotifier::notify);
    QObject::connect(&profile, &ProfileSync::inviteCodeChanged, &friends, &FriendStore::takeInviteCode);
    QObject::connect(&activity, &ActivitySync::togetherDaysLoaded, &friends,
        [this](int days) { friends.serverTogetherDays = days; });
}

AppServices::~AppServices() = default;

} // namespace kerplin
