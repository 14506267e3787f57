#include "FriendPetDirector.h"

#include "core/AppState.h"

namespace kerplin {

namespace {
// Brings no pet out: there are no friends' pet windows yet.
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
