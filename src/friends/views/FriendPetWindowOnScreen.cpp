/*
 * Adapts a FriendPetWindow to the FriendPetOnScreen interface. Most calls go straight to the owned
 * window. Its squished and arrived signals are relayed as the interface's own, and the accessible
 * name follows the friend on each update().
 */
#include "FriendPetWindowOnScreen.h"

#include "platform/desktop/FloatingWindow.h"

namespace kerplin {

FriendPetWindowOnScreen::FriendPetWindowOnScreen(
    const Friend& friend_, PetSize size, FriendPetWindow::Environment environment)
    : m_window(friend_.id, friend_.petKind, friend_.decoration, size, std::move(environment))
{
    m_window.setAccessibleName(friend_.squishActionName());
    connect(&m_window, &FriendPetWindow::squished, this, &FriendPetOnScreen::squished);
    connect(&m_window, &FriendPetWindow::arrived, this, &FriendPetOnScreen::arrived);
}

void FriendPetWindowOnScreen::update(const Friend& friend_)
{
    m_window.update(friend_.petKind, friend_.decoration);
    m_window.setAccessibleName(friend_.squishActionName());
}

DesktopFriendPetDirector::WindowFactory FriendPetWindowOnScreen::factory(
    std::function<FriendPetWindow::Environment()> environment)
{
    return [environment = std::move(environment)](
               const Friend& friend_, PetSize size) -> std::unique_ptr<FriendPetOnScreen> {
        // environment() is called once for each window made, so every window gets the environment
        // current at its making.
        return std::make_unique<FriendPetWindowOnScreen>(friend_, size, environment());
    };
}

QRectF FriendPetWindowOnScreen::frame() const
{
    return m_window.panel().frame();
}

void FriendPetWindowOnScreen::present()
{
    m_window.panel().present();
}

} // namespace kerplin
