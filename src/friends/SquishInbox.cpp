#include "SquishInbox.h"

namespace kerplin {

namespace {
// Receives nothing: the application has no squishes to deliver yet.
class SilentSquishInbox final : public SquishInbox
{
public:
    void start() override { }
    QCoro::Task<> deliver(QList<SquishBatch>) override { co_return; }
};
} // namespace

SquishInbox& SquishInbox::shared()
{
    static SilentSquishInbox inbox;
    return inbox;
}

} // namespace kerplin
