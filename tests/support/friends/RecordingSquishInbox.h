#pragma once

#include "friends/SquishInbox.h"

namespace kerplin::test {

// An inbox that records what it is asked to do.
class RecordingSquishInbox final : public SquishInbox
{
public:
    void start() override { ++starts; }
    QCoro::Task<> deliver(QList<SquishBatch> batches) override
    {
        delivered.append(std::move(batches));
        co_return;
    }

    int starts = 0;
    // One entry per deliver() call.
    QList<QList<SquishBatch>> delivered;
};

} // namespace kerplin::test
