#pragma once

#include "base/Scheduler.h"
#include "friends/Friend.h"
#include "friends/FriendPetDirector.h"
#include "friends/FriendPetOnScreen.h"
#include "friends/views/FriendPetLineUp.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kerplin {

class Clock;
class DesktopScreens;

// The friends' pets on the desktop, one window per friend id: made at a place and shown, walked
// with an errand that says what becomes of the pet where the walk ends, resized and closed. Where
// they stand is reckoned afresh from the screen the own pet is on (lineUp()). Main thread only.
class FriendPetWindows final : public QObject
{
    Q_OBJECT
public:
    // Makes a friend's pet window at a size, not yet on screen.
    using Factory = std::function<std::unique_ptr<FriendPetOnScreen>(const Friend& friend_, PetSize size)>;

    // What a pet does where its walk ends.
    enum class Errand {
        // Stands there.
        stand,
        // Roams on its own.
        roam,
        // A visitor at its seat: the visits decide what comes next.
        sit,
        // Off the screen: the director closes it unless it was chosen to stay meanwhile.
        leave,
    };

    struct Services
    {
        DesktopScreens& screens;
        Scheduler& scheduler;
        Clock& clock;
        Factory makeWindow;
        // Where the user's own pet is, for the friends' pets to line up beside.
        FriendPetDirector::FrameProvider myPetFrame;
    };

    FriendPetWindows(Services services, PetSize size, QObject* parent = nullptr);
    // Closes every window still on the screen.
    ~FriendPetWindows() override;

    // The size windows are made at: the own pet's, as last told.
    PetSize size() const { return m_size; }
    void setSize(PetSize size) { m_size = size; }
    // Where pets stand on the screen the own pet is on; none without a screen.
    std::optional<FriendPetLineUp> lineUp() const;

    FriendPetOnScreen* find(const QString& friendID) const;
    bool contains(const QString& friendID) const { return m_pets.contains(friendID); }
    int count() const { return static_cast<int>(m_pets.size()); }
    QStringList friendIDs() const;
    // When the friend's pet last came onto the screen in this run.
    std::optional<QDateTime> lastEntrance(const QString& friendID) const;

    // Makes the friend's window at the current size, puts its bottom-left corner at `origin`
    // and shows it. Null when none could be made.
    FriendPetOnScreen* enter(const Friend& friend_, QPointF origin);
    // Walks the friend's pet to the left edge `x`; where it arrives, arrived() names `errand`.
    // A walk this replaces never arrives.
    void walk(const QString& friendID, double x, Errand errand = Errand::stand);
    // Takes the friend's pet off the screen for good.
    void close(const QString& friendID);

Q_SIGNALS:
    // A pet's walk reached its target.
    void arrived(const QString& friendID, FriendPetWindows::Errand errand);
    // A press on a friend's pet.
    void squished(const QString& friendID);
    // A friend's window was closed.
    void closed(const QString& friendID);

private:
    struct Pet
    {
        std::shared_ptr<FriendPetOnScreen> window;
        Errand errand = Errand::stand;
    };

    void reachedTarget(const QString& friendID, const FriendPetOnScreen* window);

    Services m_services;
    PetSize m_size;
    std::map<QString, Pet> m_pets;
    QHash<QString, QDateTime> m_lastEntrance;
};

} // namespace kerplin
