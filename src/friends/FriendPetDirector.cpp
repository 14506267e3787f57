#include "FriendPetDirector.h"

#include "core/AppState.h"

#if __has_include("pet/FriendPetWindow.h")
#include "base/Clock.h"
#include "base/RandomSource.h"
#include "base/Scheduler.h"
#include "friends/DesktopFriendPetDirector.h"
#include "friends/FriendPetWindowOnScreen.h"
#include "friends/FriendStore.h"
#include "platform/desktop/QtDesktopScreens.h"
#endif

namespace kerplin {

#if __has_include("pet/FriendPetWindow.h")

FriendPetDirector& FriendPetDirector::shared()
{
    // Never destroyed: its windows must not outlive the application object at exit.
    static auto* director
        = new DesktopFriendPetDirector({AppState::shared(), FriendStore::shared(), QtDesktopScreens::system(),
            Scheduler::main(), Clock::system(), RandomSource::system(), FriendPetWindowOnScreen::factory()});
    return *director;
}

#else

namespace {
// Stands in until the friend's pet window is merged: brings no pet out.
class AbsentFriendPetDirector final : public FriendPetDirector
{
public:
    explicit AbsentFriendPetDirector(AppState& state)
        : m_state(state)
    { }

    AppState& state() override { return m_state; }
    void petSizeChanged(PetSize) override { }
    void start() override { }
    void visit(const QString&) override { }

private:
    AppState& m_state;
};
} // namespace

FriendPetDirector& FriendPetDirector::shared()
{
    static AbsentFriendPetDirector director(AppState::shared());
    return director;
}

#endif

} // namespace kerplin
