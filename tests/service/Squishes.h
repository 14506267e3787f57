#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>

#include <map>
#include <optional>

namespace kerplin::testservice {

// One squish: a poke from one friend to another, pending until its receiver acknowledges it.
struct Squish
{
    qint64 id = 0;
    qint64 from = 0;
    qint64 to = 0;
    QDateTime sentAt;
};

// The squishes not yet acknowledged, and the cooldown of each sender towards each receiver:
// a squish within `cooldown` seconds of the last one from the same sender to the same
// receiver is refused with the seconds left to wait.
class Squishes
{
public:
    // Like user ids, squish ids lie above 2^32.
    static constexpr qint64 firstSquishId = (qint64(1) << 32) + 5001;

    struct Sent
    {
        std::optional<Squish> squish; // none while cooling down
        int retryAfterSeconds = 0; // whole seconds, rounded up
    };

    // One sender's pending squishes to one receiver, ids in the order sent.
    struct PendingItem
    {
        qint64 from = 0;
        QList<qint64> ids;
        QDateTime lastSentAt;
    };

    Sent send(qint64 from, qint64 to, const QDateTime& now, qint64 cooldownSeconds);
    // Per sender, the sender whose oldest pending squish came first leading.
    QList<PendingItem> pending(qint64 to) const;
    // Acknowledges those of `ids` that are pending for `to`; others are left alone. Answers how
    // many it acknowledged.
    int acknowledge(qint64 to, const QList<qint64>& ids);
    // Drops what lies between two users who are no longer friends, both ways.
    void forgetBetween(qint64 a, qint64 b);

private:
    std::map<qint64, Squish> m_pending; // by id, so in the order sent
    QHash<QPair<qint64, qint64>, QDateTime> m_lastSent;
    qint64 m_nextId = firstSquishId;
};

} // namespace kerplin::testservice
