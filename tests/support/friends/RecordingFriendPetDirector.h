#pragma once

#include "friends/FriendPetDirector.h"

#include <QList>
#include <QStringList>

namespace kerplin::test {

// A director that records what it is asked to do, over the test's own state.
class RecordingFriendPetDirector final : public FriendPetDirector
{
public:
    explicit RecordingFriendPetDirector(AppState& state)
        : m_state(state)
    { }

    AppState& state() override { return m_state; }
    void petSizeChanged(PetSize size) override { sizes.append(size); }
    void start() override { ++starts; }
    void visit(const QString& friendID) override { visits.append(friendID); }

    QList<PetSize> sizes;
    int starts = 0;
    QStringList visits;

private:
    AppState& m_state;
};

} // namespace kerplin::test
