#pragma once

#include <QList>
#include <QSet>
#include <QtGlobal>

#include <deque>

namespace kerplin {

// The squish ids an inbox holds, within fixed bounds: those taken and not yet announced, those
// waiting for an acknowledgement (oldest first), the one chunk being acknowledged, and the last
// ones acknowledged, kept only to recognise a late repeat of them. An id is never in two of these
// at once. Pure logic.
class SquishLedger
{
public:
    // Waiting and being acknowledged together, at most.
    static constexpr qsizetype defaultMostUnacknowledged = 10'000;
    static constexpr qsizetype defaultMostRemembered = 10'000;

    enum class Take {
        // New: held until its announcement is made (ready()), then it waits for its
        // acknowledgement.
        taken,
        // Held already.
        known,
        // New, but there is no room for it: left for the service to bring again.
        full,
    };

    explicit SquishLedger(qsizetype mostUnacknowledged = defaultMostUnacknowledged,
        qsizetype mostRemembered = defaultMostRemembered);

    Take take(qint64 id);
    bool knows(qint64 id) const { return m_known.contains(id); }
    // The ids' announcements were made: those still held wait for their acknowledgement, in this
    // order.
    void ready(const QList<qint64>& ids);

    // Starts acknowledging up to `most` waiting ids, oldest first, and answers them; nothing
    // while a chunk is being acknowledged or none waits.
    QList<qint64> startChunk(qsizetype most);
    // The chunk was acknowledged: its ids are remembered a while, then forgotten.
    void chunkAcknowledged();
    // The chunk was not acknowledged: its ids wait again, ahead of the others.
    void chunkFailed();

    bool hasWaiting() const { return !m_waiting.empty(); }
    bool isAcknowledging() const { return !m_chunk.isEmpty(); }
    // Held, waiting or being acknowledged.
    qsizetype unacknowledged() const { return m_held.size() + qsizetype(m_waiting.size()) + m_chunk.size(); }
    qsizetype mostUnacknowledged() const { return m_mostUnacknowledged; }
    // Every id held, the remembered ones included.
    qsizetype size() const { return m_known.size(); }

    void clear();

private:
    qsizetype m_mostUnacknowledged;
    qsizetype m_mostRemembered;
    QSet<qint64> m_known;
    QSet<qint64> m_held;
    std::deque<qint64> m_waiting;
    QList<qint64> m_chunk;
    std::deque<qint64> m_remembered;
};

} // namespace kerplin
