#pragma once

#include "base/Clock.h"

#include <QObject>

#include <optional>

namespace kerplin::testservice {

// The service's own time. It follows the wall clock until someone sets it; from then on it
// moves only when told to, so token lifetimes run out without anyone waiting for them.
class ServiceClock final : public QObject, public Clock
{
    Q_OBJECT
public:
    using QObject::QObject;

    QDateTime now() const override;
    // Stops the clock at `instant`.
    void set(const QDateTime& instant);
    // Moves the clock on, whether it is stopped or follows the wall clock.
    void advance(qint64 seconds);
    bool isStopped() const { return m_stopped.has_value(); }

Q_SIGNALS:
    void changed();

private:
    std::optional<QDateTime> m_stopped;
    qint64 m_offsetMs = 0;
};

} // namespace kerplin::testservice
