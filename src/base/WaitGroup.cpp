#include "WaitGroup.h"

#include <qcoro/qcorosignal.h>

namespace kerplin {

void WaitGroup::add()
{
    ++m_count;
}

void WaitGroup::done()
{
    if (m_count == 0)
        return;
    if (--m_count == 0)
        Q_EMIT becameIdle();
}

QCoro::Task<> WaitGroup::wait()
{
    // The wake-up is queued: an operation that starts before it arrives is waited for too.
    while (m_count > 0)
        co_await qCoro(this, &WaitGroup::becameIdle);
}

} // namespace kerplin
