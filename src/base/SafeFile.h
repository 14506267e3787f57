#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kerplin {

// The calls of a save that reach the disk: the system's, unless a test stands in for them (a slow
// disk, an editor that saves right at the swap, a file system without an exchange).
struct DiskCalls
{
    static bool systemSync(int fd);
    static int systemRename(const QString& from, const QString& to, unsigned flags);

    // Makes a written copy durable before it is swapped in (fdatasync). True when it succeeded.
    std::function<bool(int fd)> diskSync = &DiskCalls::systemSync;
    // renameat2() with `flags` (0, RENAME_EXCHANGE or RENAME_NOREPLACE): 0, or -1 and errno.
    std::function<int(const QString& from, const QString& to, unsigned flags)> rename
        = &DiskCalls::systemRename;
};

// Reads and writes one file that a person (or another program) may edit at any moment, without
// ever losing either side's bytes to a fault or a race.
//
// Reading takes regular files only and never blocks, whatever is put at the path (a FIFO), and
// holds no more than a bound (a device reports no size). Writing goes to a temporary copy beside
// the file ("<name>.XXXXXX"), made durable, and swapped in for the file, so a crash leaves the old
// file or the new one. A write never replaces a file that changed since this process last read or
// wrote it: the swap hands back what the path held, which is compared with what was last seen (its
// kind and identity as well as its bytes), and an edit found there is put back in place.
class SafeFile
{
public:
    // What stat says of a file: when none of it moved, the file holds what it held, provided the
    // file was settled when it was stamped.
    struct Stamp
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        // Last modified long enough before the stamp was taken that a later write shows in its
        // times. A write within the same tick of the file system's clock (or of its coarser one)
        // keeps the times and the size: until then only the bytes tell.
        bool settled = false;
        bool operator==(const Stamp& other) const;
        // Taken earlier, it vouches that the file stamped `now` is unchanged.
        bool unchangedAt(const Stamp& now) const { return exists && settled && *this == now; }
    };
    static Stamp stampOf(const QString& path);

    // Reads and looks at files no larger than `largestBytes`.
    explicit SafeFile(qint64 largestBytes, DiskCalls disk = {});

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

    // Removes the temporary copies beside `path` left by a save that ended halfway (older than a
    // minute: a younger one may be another process's save in progress). The names removed.
    static QStringList removeLeftovers(const QString& path);
    // Renames `path` to "<path>.corrupt-<date>": the name it went to, or why it could not.
    static std::optional<QString> moveAside(const QString& path, QString* error);

private:
    // What is at a path, a link itself rather than what it points to: its stamp, and for a
    // regular file within the bound the hash of its bytes.
    struct Found
    {
        Stamp stamp;
        bool regular = false;
        QByteArray hash;
        bool isSame(const Found& other) const;
    };
    Found find(const QString& path) const;
    // The file at the path is the one this process last read or wrote, untouched since.
    bool isSeen(const Found& found) const;

    // Puts the written `copy` in the file's place, where nothing changed it since it was seen.
    Replaced swapIn(const QString& copy, const QString& target, const Found& written, QString* error);
    // The exchange handed back what the path held, now at the copy's name.
    Replaced afterExchange(const QString& copy, const QString& target, Found put, QString* error);
    // Where the file system has no exchange: a rename over the file.
    Replaced renameOver(const QString& copy, const QString& target, QString* error);

    DiskCalls m_disk;
    qint64 m_largestBytes;
    Stamp m_stamp;
    QByteArray m_hash;
};

} // namespace kerplin
