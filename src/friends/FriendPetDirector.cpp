#include "FriendPetDirector.h"

#include "core/AppState.h"

namespace kerplin {

namespace {
// Placeholder until friends' pets come onto the desktop: brings no pet out.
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

} // namespace kerplin
