/*
 * Declares the adapter that lets the director drive a real FriendPetWindow through
 * FriendPetOnScreen. Almost every override forwards to the window held by value. factory() gives
 * the director a way to make these windows.
 */
#pragma once

#include "friends/FriendPetOnScreen.h"
#include "friends/views/DesktopFriendPetDirector.h"
#include "pet/FriendPetWindow.h"

#include <functional>

namespace kerplin {

// A friend's pet on a real floating panel, as the director drives it.
class FriendPetWindowOnScreen final : public FriendPetOnScreen
{
    Q_OBJECT
public:
    FriendPetWindowOnScreen(const Friend& friend_, PetSize size, FriendPetWindow::Environment environment);

    // Makes windows like this one in `environment`.
    static DesktopFriendPetDirector::WindowFactory factory(
        std::function<FriendPetWindow::Environment()> environment);

    // Direct access to the underlying window, for calls the interface does not cover.
    FriendPetWindow& window() { return m_window; }

    QRectF frame() const override;
    bool isWalking() const override { return m_window.isWalking(); }
    bool isRoaming() const override { return m_window.isRoaming(); }
    void place(QPointF origin) override { m_window.place(origin); }
    void present() override;
    void walk(double x) override { m_window.walk(x); }
    void resize(PetSize size, std::optional<double> x, std::optional<double> baseY) override
    {
        m_window.resize(size, x, baseY);
    }
    void setRoaming(bool roaming) override { m_window.setRoaming(roaming); }
    void update(const Friend& friend_) override;
    void close() override { m_window.close(); }

private:
    // Held by value, so the panel lives exactly as long as this object.
    FriendPetWindow m_window;
};

} // namespace kerplin
