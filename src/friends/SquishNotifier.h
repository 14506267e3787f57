#pragma once

namespace kerplin {

// Announces received squishes as desktop notifications, one per friend, and opens the friend's
// profile when one is clicked. Main thread only.
class SquishNotifier
{
public:
    virtual ~SquishNotifier() = default;

    // The process's notifier, made on first use (the application makes it at launch so that
    // clicks on its notifications are heard).
    static SquishNotifier& shared();

    // Starts hearing clicks on its notifications. The application calls it at launch, and only
    // when the desktop has a notification service to hear them from.
    virtual void listenForClicks() { }
};

} // namespace kerplin
