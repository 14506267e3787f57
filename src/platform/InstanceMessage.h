#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <chrono>

namespace kerplin {

// What a second start sends to the running instance: its URLs (none asks it to show itself),
// the moment it sent them and how long it waits for them to be taken. On the wire, a 4-byte
// big-endian length, then that many bytes of a JSON object {"sent": milliseconds on the clock
// both processes read (the time since boot), "wait": milliseconds, "urls": [strings]}; one
// message per connection. The instance answers one byte when it took it, and the start one byte
// more to confirm it still waits.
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
        QDateTime sent;
        std::chrono::milliseconds wait {0};

        // Whether its start had given up by `now` (and so told its caller it failed): acting on
        // it then would do what the caller was told did not happen.
        bool isOverdueAt(const QDateTime& now) const { return sent.msecsTo(now) > wait.count(); }
    };

    // Empty when the URLs don't fit in one message.
    static QByteArray encode(const QStringList& urls, const QDateTime& sent, std::chrono::milliseconds wait);
    // Reads everything received so far on a connection.
    static Decoded decode(const QByteArray& received);
};

} // namespace kerplin
