#include "SquishNotifier.h"

namespace kerplin {

namespace {
// Placeholder until incoming squishes are announced: shows nothing.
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
