#include "FileWatch.h"

#include <QFileInfo>
#include <QStringList>

namespace kerplin {

FileWatch::FileWatch(const QString& path, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_path(QFileInfo(path).absoluteFilePath())
    , m_scheduler(scheduler)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::noticed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
    rewatch();
}

namespace {

// The folder, or while it is missing the nearest folder above it: a change there tells when the
// folder comes back.
QString nearestFolder(QString folder)
{
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    return folder;
}

} // namespace

void FileWatch::rewatch()
{
    const QFileInfo info(m_path);
    QStringList wanted {m_path, nearestFolder(info.absolutePath())};
    if (info.isSymLink()) {
        const QFileInfo target(info.symLinkTarget());
        wanted << target.absoluteFilePath() << nearestFolder(target.absolutePath());
    }
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    // What is no longer wanted: a folder above the one that came back, a link's old target.
    for (const QString& path : watched) {
        if (!wanted.contains(path))
            m_watcher.removePath(path);
    }
    for (const QString& path : wanted) {
        if (!watched.contains(path) && QFileInfo::exists(path))
            m_watcher.addPath(path);
    }
}

void FileWatch::noticed()
{
    m_quiet.cancel();
    m_quiet = m_scheduler.after(quiet, this, [this] { settled(); });
    if (!m_deadline.isActive())
        m_deadline = m_scheduler.after(longest, this, [this] { settled(); });
}

void FileWatch::settled()
{
    m_quiet.cancel();
    m_deadline.cancel();
    // A file replaced by a rename is a new file, no longer watched.
    rewatch();
    Q_EMIT changed();
}

} // namespace kerplin
