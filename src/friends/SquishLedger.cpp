/*
 * Moves each id from held to waiting to the chunk being acknowledged to remembered, with m_known
 * covering all four so repeats are recognised until an id is forgotten.
 */
#include "SquishLedger.h"

#include <algorithm>

namespace kerplin {

// At least one unacknowledged id always fits; a bound of 0 remembered forgets each id as soon as
// its chunk is acknowledged.
SquishLedger::SquishLedger(qsizetype mostUnacknowledged, qsizetype mostRemembered)
    : m_mostUnacknowledged(std::max<qsizetype>(mostUnacknowledged, 1))
    , m_mostRemembered(std::max<qsizetype>(mostRemembered, 0))
{ }

SquishLedger::Take SquishLedger::take(qint64 id)
{
    // A repeat is reported as known before the bound is checked, so a full ledger still recognises
    // ids it holds.
    if (m_known.contains(id))
        return Take::known;
    if (unacknowledged() >= m_mostUnacknowledged)
        return Take::full;
    m_known.insert(id);
    m_held.insert(id);
    return Take::taken;
}

void SquishLedger::ready(const QList<qint64>& ids)
{
    // Ids not held, such as ones already made ready, are skipped, so a second call queues nothing
    // twice.
    for (const qint64 id : ids) {
        if (m_held.remove(id))
            m_waiting.push_back(id);
    }
}

QList<qint64> SquishLedger::startChunk(qsizetype most)
{
    if (isAcknowledging() || m_waiting.empty() || most <= 0)
        return {};
    const auto end = m_waiting.begin() + std::min<qsizetype>(most, qsizetype(m_waiting.size()));
    m_chunk = QList<qint64>(m_waiting.begin(), end);
    m_waiting.erase(m_waiting.begin(), end);
    return m_chunk;
}

void SquishLedger::chunkAcknowledged()
{
    for (const qint64 id : std::as_const(m_chunk))
        m_remembered.push_back(id);
    m_chunk.clear();
    while (qsizetype(m_remembered.size()) > m_mostRemembered) {
        m_known.remove(m_remembered.front());
        m_remembered.pop_front();
    }
}

void SquishLedger::chunkFailed()
{
    m_waiting.insert(m_waiting.begin(), m_chunk.cbegin(), m_chunk.cend());
    m_chunk.clear();
}

void SquishLedger::clear()
{
    m_known.clear();
    m_held.clear();
    m_waiting.clear();
    m_chunk.clear();
    m_remembered.clear();
    // Gives the memory back: a burst must not leave its high-water mark behind.
    m_known.squeeze();
    m_held.squeeze();
    m_waiting.shrink_to_fit();
    m_chunk.squeeze();
    m_remembered.shrink_to_fit();
}

} // namespace kerplin
