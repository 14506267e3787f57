/*
 * Owns the friends' pet windows in m_pets, keyed by friend id, and records each window's current
 * errand. enter() makes and shows a window and stamps its entrance time. walk() records the errand
 * before starting the walk. The window's arrival comes back through reachedTarget(), which reports
 * the errand in arrived(). close() removes the window from m_pets before closing it and keeps it
 * alive until a later turn.
 */
#include "FriendPetWindows.h"

#include "base/Clock.h"
#include "pet/PetLogging.h"
#include "platform/desktop/DesktopScreens.h"

#include <QLoggingCategory>

namespace kerplin {

FriendPetWindows::FriendPetWindows(Services services, PetSize size, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_size(size)
{ }

FriendPetWindows::~FriendPetWindows()
{
    for (auto& [id, pet] : m_pets)
        pet.window->close();
}

std::optional<FriendPetLineUp> FriendPetWindows::lineUp() const
{
    // An empty frame provider counts as no own frame, so the line-up assumes the bottom-right
    // spot.
    std::optional<QRectF> own = m_services.myPetFrame ? m_services.myPetFrame() : std::nullopt;
    const auto screen
        = FriendPetLineUp::currentScreen(own, m_services.screens.screens(), m_services.screens.mainScreen());
    if (!screen)
        return std::nullopt;
    return FriendPetLineUp(screen->visibleFrame, own, m_size);
}

FriendPetOnScreen* FriendPetWindows::find(const QString& friendID) const
{
    const auto found = m_pets.find(friendID);
    return found == m_pets.end() ? nullptr : found->second.window.get();
}

QStringList FriendPetWindows::friendIDs() const
{
    QStringList ids;
    for (const auto& [id, pet] : m_pets)
        ids << id;
    return ids;
}

std::optional<QDateTime> FriendPetWindows::lastEntrance(const QString& friendID) const
{
    const auto found = m_lastEntrance.constFind(friendID);
    if (found == m_lastEntrance.cend())
        return std::nullopt;
    return *found;
}

FriendPetOnScreen* FriendPetWindows::enter(const Friend& friend_, QPointF origin)
{
    const QString id = friend_.id;
    std::shared_ptr<FriendPetOnScreen> window = m_services.makeWindow(friend_, m_size);
    if (!window) {
        qCWarning(lcFriendPets) << "No window for the pet of friend" << id;
        return nullptr;
    }
    FriendPetOnScreen* made = window.get();
    connect(made, &FriendPetOnScreen::squished, this, [this, id] { Q_EMIT squished(id); });
    // Capturing the raw pointer lets reachedTarget() ignore an arrival from a window no longer
    // stored under this id.
    connect(made, &FriendPetOnScreen::arrived, this, [this, id, made] { reachedTarget(id, made); });
    // Assigning here replaces any entry already stored for this id.
    m_pets[id] = Pet {std::move(window)};
    m_lastEntrance.insert(id, m_services.clock.now());
    made->place(origin);
    made->present();
    return made;
}

void FriendPetWindows::walk(const QString& friendID, double x, Errand errand)
{
    const auto found = m_pets.find(friendID);
    if (found == m_pets.end())
        return;
    // Told first: a target already reached is arrived at before walk() returns.
    found->second.errand = errand;
    found->second.window->walk(x);
}

void FriendPetWindows::reachedTarget(const QString& friendID, const FriendPetOnScreen* window)
{
    const auto found = m_pets.find(friendID);
    if (found == m_pets.end() || found->second.window.get() != window)
        return;
    // The errand is reset to stand, so a later arrival with no new walk reports stand.
    const Errand errand = std::exchange(found->second.errand, Errand::stand);
    Q_EMIT arrived(friendID, errand);
}

void FriendPetWindows::close(const QString& friendID)
{
    const auto found = m_pets.find(friendID);
    if (found == m_pets.end())
        return;
    // The entry is erased before close(), so anything that runs during the close no longer finds
    // this friend.
    std::shared_ptr<FriendPetOnScreen> window = std::move(found->second.window);
    m_pets.erase(found);
    window->close();
    // This may run inside the window's own signal: it goes on a later turn.
    m_services.scheduler.after(std::chrono::milliseconds(0), this, [window] {});
    Q_EMIT closed(friendID);
}

} // namespace kerplin
