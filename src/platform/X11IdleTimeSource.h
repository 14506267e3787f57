#pragma once

#include "IdleTimeSource.h"

#include <QByteArray>

#include <memory>

namespace kerplin {

// Idle time from the X server's screen saver extension. It sees the input of every X client,
// so it is right on an X11 session and wrong under XWayland (native Wayland windows' input
// never reaches it).
class X11IdleTimeSource final : public IdleTimeSource
{
public:
    // The application's own X connection when Qt runs on xcb, else a connection of its own to
    // $DISPLAY. Nothing when there is no display or it lacks the extension.
    static std::unique_ptr<X11IdleTimeSource> open();
    // A connection of its own to the display `name` (an empty name means $DISPLAY).
    static std::unique_ptr<X11IdleTimeSource> openDisplay(const QByteArray& name);

    ~X11IdleTimeSource() override;

    std::optional<double> idleSeconds() override;
    // Whether this source opened (and will close) its own connection.
    bool ownsConnection() const;

private:
    struct Connection;
    explicit X11IdleTimeSource(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};

} // namespace kerplin
