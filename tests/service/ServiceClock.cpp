/*
 * Gives the service's time: the stopped instant once set() has been called, otherwise the UTC wall
 * clock shifted by the accumulated offset. Both set and advance emit changed.
 */
#include "ServiceClock.h"

namespace kerplin::testservice {

QDateTime ServiceClock::now() const
{
    if (m_stopped)
        return *m_stopped;
    return QDateTime::currentDateTimeUtc().addMSecs(m_offsetMs);
}

void ServiceClock::set(const QDateTime& instant)
{
    m_stopped = instant.toUTC();
    Q_EMIT changed();
}

void ServiceClock::advance(qint64 seconds)
{
    if (m_stopped)
        m_stopped = m_stopped->addSecs(seconds);
    else
        m_offsetMs += seconds * 1000;
    Q_EMIT changed();
}

} // namespace kerplin::testservice
