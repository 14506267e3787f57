#pragma once

#include "IdleTimeSource.h"

#include <QDBusConnection>
#include <QObject>

namespace kerplin {

// Idle time from GNOME's compositor (its idle monitor on the session bus): the one place on a
// GNOME Wayland session that sees all input.
//
// Reading never waits for the bus: it answers the compositor's last reply and asks again in
// the background (one question in flight at most). Read once a second, the answer is the idle
// time as it was one read earlier, so it lags by at most one read. While the compositor does
// not answer (not GNOME, not started yet, gone), the answer is nothing.
class MutterIdleTimeSource final : public QObject, public IdleTimeSource
{
    Q_OBJECT
public:
    explicit MutterIdleTimeSource(QObject* parent = nullptr);
    explicit MutterIdleTimeSource(const QDBusConnection& bus, QObject* parent = nullptr);

    std::optional<double> idleSeconds() override;

private:
    void ask();

    QDBusConnection m_bus;
    std::optional<double> m_last;
    bool m_asking = false;
};

} // namespace kerplin
