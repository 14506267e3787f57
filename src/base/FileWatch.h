#pragma once

#include "MoveWatch.h"
#include "Scheduler.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>

namespace kerplin {

// Tells when a file may have changed on disk, once per burst of changes.
//
// The folder is watched as well as the file: editors save by writing a new file and renaming it
// over the old one, which ends a watch on the file itself. They also write in several steps, so
// changed() comes once the file has been quiet for a moment (and at the latest a few seconds
// after the first change of a burst that does not end). A link is watched where it points too.
// The watch follows the path, not what it named: a folder that was removed or moved away is
// watched again once one is back at its path (meanwhile the nearest folder above it is). The
// folder's own move or removal is told by a watch on the folder itself, so what other programs
// write beside it (in ~/.config) never wakes this one.
class FileWatch final : public QObject
{
    Q_OBJECT
public:
    FileWatch(const QString& path, Scheduler& scheduler, QObject* parent = nullptr);

    // Watches again what exists now: the file after it was made or replaced, its folder after
    // it was made again or another was put in its place, a link's new target.
    void rewatch();

    static constexpr Scheduler::Ms quiet {300};
    static constexpr Scheduler::Ms longest {3000};

Q_SIGNALS:
    void changed();

private:
    // The file or folder a path names (device and inode): a watch stays with the one it began on.
    struct Identity
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity identityOf(const QString& path);
    // The folder `folder` where it is there, else the nearest one above it, whose changes tell
    // when it is back.
    QStringList foldersToWatch(QString folder) const;

    void noticed();
    void settled();

    QString m_path;
    Scheduler& m_scheduler;
    QFileSystemWatcher m_watcher;
    MoveWatch m_moves;
    QHash<QString, Identity> m_watched;
    TimerHandle m_quiet;
    TimerHandle m_deadline;
};

} // namespace kerplin
