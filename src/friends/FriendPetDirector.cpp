#include "FriendPetDirector.h"

#include "base/Clock.h"
#include "base/RandomSource.h"
#include "base/Scheduler.h"
#include "core/AppState.h"
#include "friends/DesktopFriendPetDirector.h"
#include "friends/FriendPetWindowOnScreen.h"
#include "friends/FriendStore.h"
#include "platform/desktop/QtDesktopScreens.h"

namespace kerplin {

FriendPetDirector& FriendPetDirector::shared()
{
    // Never destroyed: its windows must not outlive the application object at exit.
    static auto* director
        = new DesktopFriendPetDirector({AppState::shared(), FriendStore::shared(), QtDesktopScreens::system(),
            Scheduler::main(), Clock::system(), RandomSource::system(), FriendPetWindowOnScreen::factory()});
    return *director;
}

} // namespace kerplin
