#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

namespace kerplin {

// Counts operations in progress and lets coroutines wait until none is left: whoever starts
// one calls add(), and done() when it ends. GUI thread only.
class WaitGroup final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void add();
    // Ends one operation; the last one to end wakes the waiters.
    void done();

    // Returns once no operation is in progress, at once when none is. A waiter is never
    // resumed when the group is destroyed first.
    QCoro::Task<> wait();

Q_SIGNALS:
    void becameIdle();

private:
    int m_count = 0;
};

} // namespace kerplin
