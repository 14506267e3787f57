/*
 * A test clock holding one UTC instant that changes only through set() or the advance calls;
 * advance() rounds seconds to whole milliseconds, so 1.2345 s moves 1235 ms.
 */
#pragma once

#include "base/Clock.h"

namespace kerplin::test {

// A clock that moves only when told to.
class VirtualClock final : public Clock
{
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC))
        : m_now(start.toUTC())
    { }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& t) { m_now = t.toUTC(); }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }
    void advance(double seconds) { advanceMs(qRound64(seconds * 1000.0)); }

private:
    QDateTime m_now;
};

} // namespace kerplin::test
