#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <chrono>
#include <optional>

namespace kerplin {

// What a later start sends to the running instance, and the bytes they answer each other with.
// On the wire, a 4-byte big-endian length, then that many bytes of a JSON object; one message per
// connection:
//
//   "urls"           the addresses, strings (none asks the instance to show itself)
//   "wait"           how long the start waits for them to be taken, in milliseconds
//   "sent"           when it sent them, in milliseconds since the epoch (the wall clock)
//   "version"        3
//   "sentSinceBoot"  when it sent them, in milliseconds since the machine started: the clock both
//                    processes read and no change of the date steps (left out when unreadable)
//
// A message without "version" comes from an older build, whose instance answers `taken` and acts
// at once; the start counts the hand-over done when it reads that answer. One older build wrote
// the time since boot in "sent" instead, answered `taken` too, and acted only once its start
// confirmed. From version 2 the instance answers `takenOnceConfirmed` and acts once the start,
// still waiting, sends `confirmation`; a start that gave up sends nothing, so what it reported as
// failed never happens. A later version keeps these fields and their meaning.
//
// An instance that is ending (asked to quit, it still sends the last activity and saves) takes
// nothing: a start of version 3 or later is answered `ending`, and waits for the instance to end
// and runs in its place. A start of an earlier version knows no such answer, and any answer it
// knows would have it report its addresses taken: it is left unanswered, its connection open
// until the instance stops listening as it ends. It then finds the lock free, or gives up as on
// an instance that does not answer.
class InstanceMessage
{
public:
    static constexpr qsizetype headerSize = 4;
    static constexpr qsizetype maxPayload = 64 * 1024;
    static constexpr int version = 3;
    // The first version whose start confirms.
    static constexpr int confirmedSince = 2;

    // The instance's answers and the start's confirmation, one byte each.
    static constexpr char taken = 'k';
    static constexpr char takenOnceConfirmed = 'c';
    static constexpr char ending = 'e';
    static constexpr char confirmation = 'y';

    enum class State { incomplete, complete, malformed };

    // How the running instance answers a message, by what its start expects.
    struct Answer
    {
        // None when the message is overdue: its start had given up (and so told its caller it
        // failed) before it arrived, and acting on it would do what the caller was told did not
        // happen. Closed unanswered, unless `held`.
        std::optional<char> byte;
        // Acted on once the start confirms; else at once (never when the answer is `ending`).
        bool awaitsConfirmation = false;
        // Not answered and not acted on, but kept open while the instance listens: an ending
        // instance's answer to a start that does not know `ending`.
        bool held = false;

        bool operator==(const Answer&) const = default;
    };

    struct Decoded
    {
        State state = State::incomplete;
        // 0 for a message of an older build.
        int version = 0;
        QStringList urls;
        std::chrono::milliseconds wait {0};
        // "sent" as written: since the epoch, or since boot from the one older build.
        std::chrono::milliseconds sent {0};
        std::optional<std::chrono::milliseconds> sentSinceBoot;

        // `wallNow` and `bootNow`: the instance's readings of the two clocks as it reads the
        // message; `ending`: whether the instance is ending.
        Answer answerAt(
            const QDateTime& wallNow, std::optional<std::chrono::milliseconds> bootNow, bool ending) const;
    };

    // Empty when the URLs don't fit in one message.
    static QByteArray encode(const QStringList& urls, const QDateTime& sent,
        std::optional<std::chrono::milliseconds> sentSinceBoot, std::chrono::milliseconds wait);
    // Reads everything received so far on a connection.
    static Decoded decode(const QByteArray& received);
};

} // namespace kerplin
