#pragma once

#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/DefaultsStore.h"
#include "core/ActivityMonitor.h"
#include "core/ActivitySync.h"
#include "core/AppResources.h"
#include "core/AppState.h"
#include "core/AppearanceController.h"
#include "core/AuthSession.h"
#include "core/DeferredTermination.h"
#include "core/PresenceSync.h"
#include "core/ProfileSync.h"
#include "core/SeasonGoals.h"
#include "customize/BackdropShelf.h"
#include "friends/FriendStore.h"
#include "friends/RealtimeClient.h"
#include "friends/ServerSquishInbox.h"
#include "friends/SquishNotifier.h"
#include "pet/SquishFeedback.h"
#include "platform/DesktopNotifications.h"
#include "platform/DesktopSettings.h"
#include "platform/MixingSoundOutput.h"
#include "platform/SecretServiceBackend.h"
#include "platform/SleepWatcher.h"
#include "platform/TerminationSignals.h"

#include <memory>

namespace kerplin {

// The application's long-lived parts, one member each in one table, made from the top down (each
// after the parts it is handed) and freed in reverse. That is not the order the launch starts
// them in: the profile sync, made after the activity sync and the friends store (it hands the
// store the invite code), is started before both; AppDelegate's launch steps keep that order.
// Each gets the parts it works with here, and nowhere else; the two pairs that reach each other
// (the friends store and the squish inbox asking whether the realtime socket is open, the
// realtime client feeding them) are joined here once, and so are the signals one part raises for
// another (squishes received for the notifier, the invite code for the friends store, ...). The
// sign-in flag comes before the parts that follow it, the session that sets it among them (the
// session flushes the activity sync, which follows the flag). Making them starts nothing but the catching
// of the signals that ask the process to end: the launch calls start() on each in its turn. The
// windows that show them are AppDelegate's, freed before these. Main thread only.
class AppServices final
{
public:
    // Over the user's settings file, already read (the service's address was checked on it), and
    // the resource bundle.
    AppServices(std::unique_ptr<DefaultsStore> settings, AppResources resources);
    ~AppServices();

    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Handed in its handlers from the start, and the last to go: once it is gone the signals
    // that ask the process to end are ignored.
    TerminationSignals terminationSignals;
    const std::unique_ptr<DefaultsStore> settingsFile; // before and after every part: each uses the settings
    DefaultsStore& defaults; // the user's settings file, outside edits followed
    const AppResources resources; // the resource bundle beside the executable
    const QList<Decoration> decorations; // the bundle's decoration catalog, read once
    const glimmerby::BackdropShelf
        backdrops; // the bundle's pictures of the together stage, read when first shown
    SecretServiceBackend keyring; // the desktop's keyring
    TokenStore tokenStore; // the sign-in's tokens, in the keyring item the settings name
    APIClient api; // every request to the service, with the stored tokens
    AppState state; // the settings and today's work, as the pages show them
    Published<bool> isSignedIn; // the one sign-in flag: the session sets it, the services follow it
    DesktopSettings desktop; // the desktop's light or dark preference and reduced motion
    // The appearance the user wants, over the desktop's preference: made after the desktop
    // settings it follows and freed before them.
    AppearanceController appearance;
    SeasonGoals seasonGoals; // decorations earned as the work counts up, installed in the day ledger
    MixingSoundOutput sound; // the sound server's default output, closed before the application object goes
    SquishFeedback feedback; // the pets' press sounds at the user's volume
    ActivitySync activity; // the worked stretches, queued and sent to the service
    ActivityMonitor monitor; // the idle time, sampled each second, credited and handed to the activity sync
    // A request to end waits for the activity sync's flush (at most about 3 s).
    DeferredTermination termination;
    AuthSession session; // signing in and out
    DesktopNotifications notifications; // the desktop's notification service
    SquishNotifier squishNotifier; // banners for received squishes, and their clicks
    FriendStore friends; // the friends list, invite codes and sample friends
    ProfileSync profile; // the own profile in step with the service
    PresenceSync presence; // the own status as friends see it
    ServerSquishInbox squishInbox; // squishes received, shown once each
    LogindSleepWatcher sleepWatcher; // the computer's sleeps and wakes
    RealtimeClient realtime; // the socket the service pushes the friends' events over
};

} // namespace kerplin
