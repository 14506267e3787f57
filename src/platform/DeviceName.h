#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QString>

#include <chrono>

namespace kerplin {

// The computer's name as its user knows it, sent along when signing in.
class DeviceName
{
public:
    virtual ~DeviceName() = default;
    // The name the user gave the computer, else its host name; empty when neither is known.
    // Never fails and never waits long.
    virtual QCoro::Task<QString> lookup() = 0;

    // The hostname service on the system bus, then the host name.
    static DeviceName& system();
};

class SystemDeviceName final : public DeviceName
{
public:
    // `bus` is where org.freedesktop.hostname1 is asked; an unconnected bus skips it.
    SystemDeviceName(QDBusConnection bus, std::chrono::milliseconds timeout);

    QCoro::Task<QString> lookup() override;

private:
    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
};

} // namespace kerplin
