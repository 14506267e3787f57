#pragma once

#include <QByteArray>
#include <QStringList>

namespace kerplin {

// What a second start sends to the running instance: its URLs (none asks it to show itself).
// On the wire, a 4-byte big-endian length, then that many bytes of a JSON array of strings;
// one message per connection.
class InstanceMessage
{
public:
    static constexpr qsizetype headerSize = 4;
    static constexpr qsizetype maxPayload = 64 * 1024;

    enum class State { incomplete, complete, malformed };
    struct Decoded
    {
        State state = State::incomplete;
        QStringList urls;
    };

    // Empty when the URLs don't fit in one message.
    static QByteArray encode(const QStringList& urls);
    // Reads everything received so far on a connection.
    static Decoded decode(const QByteArray& received);
};

} // namespace kerplin
