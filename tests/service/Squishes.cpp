/*
 * In-memory squish store: send() enforces the per-pair cooldown from m_lastSent and files new
 * squishes in m_pending by rising id. pending() and acknowledge() read and drain that map per
 * receiver, and forgetBetween() clears both maps for a pair.
 */
#include "Squishes.h"

#include <algorithm>

namespace kerplin::testservice {

Squishes::Sent Squishes::send(qint64 from, qint64 to, const QDateTime& now, qint64 cooldownSeconds)
{
    const auto last = m_lastSent.constFind({from, to});
    if (last != m_lastSent.constEnd()) {
        // With a 10 s cooldown, a last send at 12:00:00 and now at 12:00:03.5, waitMs is 6500,
        // rounded up to 7 s. At exactly the cooldown waitMs is 0 and the send goes through; a
        // refusal leaves the last time untouched.
        const qint64 waitMs = last->addSecs(cooldownSeconds).toMSecsSinceEpoch() - now.toMSecsSinceEpoch();
        if (waitMs > 0)
            return Sent {std::nullopt, static_cast<int>((waitMs + 999) / 1000)};
    }
    m_lastSent.insert({from, to}, now);
    const Squish squish {m_nextId++, from, to, now};
    m_pending.emplace(squish.id, squish);
    return Sent {squish, 0};
}

QList<Squishes::PendingItem> Squishes::pending(qint64 to) const
{
    QList<PendingItem> items;
    for (const auto& [id, squish] : m_pending) {
        if (squish.to != to)
            continue;
        auto item = std::find_if(
            items.begin(), items.end(), [&](const PendingItem& each) { return each.from == squish.from; });
        // Senders are added as first met in id order, and lastSentAt is overwritten each time, so
        // it ends as the newest.
        if (item == items.end())
            item = items.insert(items.end(), PendingItem {squish.from, {}, {}});
        item->ids.append(id);
        item->lastSentAt = squish.sentAt;
    }
    return items;
}

int Squishes::acknowledge(qint64 to, const QList<qint64>& ids)
{
    int count = 0;
    for (const qint64 id : ids) {
        const auto it = m_pending.find(id);
        if (it != m_pending.end() && it->second.to == to) {
            m_pending.erase(it);
            ++count;
        }
    }
    return count;
}

void Squishes::forgetBetween(qint64 a, qint64 b)
{
    std::erase_if(m_pending, [a, b](const auto& entry) {
        const Squish& s = entry.second;
        return (s.from == a && s.to == b) || (s.from == b && s.to == a);
    });
    m_lastSent.remove({a, b});
    m_lastSent.remove({b, a});
}

} // namespace kerplin::testservice
