#include "SquishNotifier.h"

namespace kerplin {

namespace {
// Shows nothing: nothing is announced yet.
class SilentSquishNotifier final : public SquishNotifier
{
};
} // namespace

SquishNotifier& SquishNotifier::shared()
{
    static SilentSquishNotifier notifier;
    return notifier;
}

} // namespace kerplin
