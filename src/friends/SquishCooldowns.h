#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace kerplin {

// When each friend's squish button is free again. A cooldown is only ever lengthened; it ends
// when a check at or after its end finds it due. The store drives the timers.
class SquishCooldowns
{
public:
    // A press cools the button down this long on its own.
    static constexpr qint64 localSeconds = 10;
    // The longest wait the service may ask for. Its "retryAfterSeconds" is untrusted: beyond
    // this, or below zero, it would overflow a timer or end the cooldown at once.
    static constexpr qint64 longestSeconds = 24 * 3600;

    // The service's wait in whole seconds as the store uses it: 0 when absent, else kept
    // within 0 and the longest wait.
    static qint64 clampedRetryAfter(std::optional<qint64> seconds);

    // Makes `id` cool down until `until` unless it already does at least as long. True when the
    // end moved, so a check at `until` is needed.
    bool extend(const QString& id, const QDateTime& until);
    // Ends the cooldown of `id` when it is due at `now`. True when it ended.
    bool expireIfDue(const QString& id, const QDateTime& now);

    bool contains(const QString& id) const { return m_until.contains(id); }
    // When the cooldown of `id` ends; none when it does not cool down.
    std::optional<QDateTime> end(const QString& id) const;

private:
    QHash<QString, QDateTime> m_until;
};

} // namespace kerplin
