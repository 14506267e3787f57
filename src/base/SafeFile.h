#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kerplin {

// Reads and writes one file that a person (or another program) may edit at any moment, without
// ever losing either side's bytes to a fault or a race.
//
// Reading takes regular files only and never blocks, whatever is put at the path (a FIFO), and
// holds no more than a bound (a device reports no size). Writing goes to a temporary copy beside
// the file ("<name>.XXXXXX"), made durable, and swapped in for the file, so a crash leaves the old
// file or the new one. A write never replaces a file that changed since this process last read or
// wrote it: it looks at the file right before the swap, and compares what the swap handed back
// with what it last saw, putting an edit found there back in place.
class SafeFile
{
public:
    // What stat says of a file: when none of it moved, the file holds what it held.
    struct Stamp
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);

    // Reads and looks at files no larger than `largestBytes`.
    explicit SafeFile(qint64 largestBytes);

    // The whole of the regular file `path`, or why it can't be read (in `error`).
    std::optional<QByteArray> read(const QString& path, QString* error) const;

    // The file as this process last read or wrote it: what an edit made outside is told from.
    void seen(const Stamp& stamp, const QByteArray& data);
    // Read afresh by the next look, whatever its stamp says.
    void forgetStamp() { m_stamp = {}; }
    const Stamp& seenStamp() const { return m_stamp; }
    bool holdsSeen(const QByteArray& data) const;

    enum class Replaced { done, fileChanged, failed };
    // Writes `data` beside `target`, makes it durable and swaps it in for `target`, unless the
    // file changed since it was seen (fileChanged: read it again and merge before writing). Once
    // done, `data` is what was seen; why it failed is in `error`.
    Replaced replace(const QString& target, const QByteArray& data, QString* error);

    // Makes a written copy durable before it is swapped in: fdatasync() unless a test slows it.
    using DiskSync = std::function<bool(int fd)>;
    DiskSync diskSync;
    // renameat2() with `flags` (0, RENAME_EXCHANGE or RENAME_NOREPLACE), 0 or -1 and errno as it
    // answers, unless a test steps in.
    using Rename = std::function<int(const QString& from, const QString& to, unsigned flags)>;
    Rename rename;

    // Removes the temporary copies beside `path` left by a save that ended halfway (older than a
    // minute: a younger one may be another process's save in progress). The names removed.
    static QStringList removeLeftovers(const QString& path);
    // Renames `path` to "<path>.corrupt-<date>": the name it went to, or why it could not.
    static std::optional<QString> moveAside(const QString& path, QString* error);

private:
    // Puts the written `copy` in the file's place, where nothing changed it since the look.
    Replaced swapIn(const QString& copy, const QString& target, QString* error);
    // The file is what this process last read or wrote, or gone: the look right before the swap.
    bool unchangedOnDisk(const QString& target);

    qint64 m_largestBytes;
    Stamp m_stamp;
    QByteArray m_hash;
};

} // namespace kerplin
