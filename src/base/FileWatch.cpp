#include "FileWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace kerplin {

FileWatch::FileWatch(const QString& path, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_path(QFileInfo(path).absoluteFilePath())
    , m_scheduler(scheduler)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::noticed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
    connect(&m_moves, &MoveWatch::moved, this, &FileWatch::noticed);
    rewatch();
}

QStringList FileWatch::foldersToWatch(QString folder) const
{
    if (QFileInfo(folder).isDir()) {
        // Without a watch on the folder itself, only the one above sees it moved away.
        const QString above = QFileInfo(folder).absolutePath();
        if (m_moves.isAvailable() || above == folder)
            return {folder};
        return {folder, above};
    }
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    return {folder};
}

FileWatch::Identity FileWatch::identityOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino)};
}

void FileWatch::rewatch()
{
    const QFileInfo info(m_path);
    QStringList folders = foldersToWatch(info.absolutePath());
    if (info.isSymLink())
        folders << foldersToWatch(QFileInfo(info.symLinkTarget()).absolutePath());
    folders.removeDuplicates();
    // First: from here on, a move of a folder is told, and the next look watches what replaced it.
    m_moves.watch(folders);
    QStringList wanted = QStringList {m_path} + folders;
    if (info.isSymLink())
        wanted << QFileInfo(info.symLinkTarget()).absoluteFilePath();
    wanted.removeDuplicates();
    // What is no longer wanted (a folder above the one that came back, a link's old target), and
    // what was moved away or replaced under its name: the watch stays with the moved one.
    for (const QString& path : m_watcher.files() + m_watcher.directories()) {
        if (!wanted.contains(path) || identityOf(path) != m_watched.value(path)) {
            m_watcher.removePath(path);
            m_watched.remove(path);
        }
    }
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    for (const QString& path : wanted) {
        // Looked at before the watch begins: a replacement in between is caught by the next look.
        const Identity identity = identityOf(path);
        if (!watched.contains(path) && identity.exists && m_watcher.addPath(path))
            m_watched.insert(path, identity);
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
