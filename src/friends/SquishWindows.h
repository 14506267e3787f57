#pragma once

#include <QDateTime>
#include <QHash>
#include <QtGlobal>

#include <chrono>

namespace kerplin {

// How often one friend's squishes are announced: the first squish opens a ten-minute window
// with an immediate banner; the squishes after it in the window are counted into one summary
// that shows when the window ends (never sooner than a second from now). The first squish
// after the window opens the next one. Windows never close early. A window that has ended
// decides nothing any more (the next squish opens a new one), so ended windows are dropped as
// new ones open: what is held stays within the friends who squished in the last ten minutes.
class SquishWindows
{
public:
    static constexpr std::chrono::milliseconds length {600'000};
    static constexpr std::chrono::milliseconds shortestDelay {1'000};

    struct Announcement
    {
        enum class Kind {
            banner,
            summary,
        };
        Kind kind = Kind::banner;
        // The squishes to name: the delivery's for a banner, the window's since its banner for a
        // summary.
        qint64 count = 0;
        // For a summary: how long it waits.
        std::chrono::milliseconds delay {0};

        bool operator==(const Announcement&) const = default;
    };

    // Counts `count` squishes (at least 1) from `friendID` at `now` and says what to show.
    Announcement add(qint64 friendID, qint64 count, const QDateTime& now);
    // Whether a squish from `friendID` at `now` would fall in the friend's open window.
    bool isOpen(qint64 friendID, const QDateTime& now) const;
    // The windows held, ended ones not yet dropped included.
    qsizetype size() const { return m_windows.size(); }

private:
    void dropEnded(const QDateTime& now);

    struct Window
    {
        QDateTime startedAt;
        qint64 extra = 0;
    };
    QHash<qint64, Window> m_windows;
    // Ended windows are swept when the map reaches this size, so each sweep pays for the
    // windows opened since the last one.
    qsizetype m_sweepAt = 64;
};

} // namespace kerplin
