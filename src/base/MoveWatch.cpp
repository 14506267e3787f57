/*
 * Watches folders through inotify for their own move, removal or unmount only, never for what is
 * written in them. watch() swaps in a new set of watch descriptors, and the socket notifier calls
 * readEvents(), which drains the queue and emits moved() at most once per wake. When no inotify
 * descriptor could be made, every call does nothing.
 */
#include "MoveWatch.h"

#include "base/BaseLogging.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace kerplin {

namespace {

// These events come for the watched object itself, not for entries inside it.
constexpr uint32_t selfEvents = IN_MOVE_SELF | IN_DELETE_SELF;

} // namespace

MoveWatch::MoveWatch(QObject* parent)
    : QObject(parent)
    , m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd < 0) {
        qCInfo(lcSettings, "No inotify watch for the settings folder (%s); watching the folder above it",
            std::strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MoveWatch::readEvents);
}

MoveWatch::~MoveWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void MoveWatch::watch(const QStringList& folders)
{
    if (m_fd < 0)
        return;
    // Adding what is already watched answers the same watch, so nothing is missed in between.
    QSet<int> wanted;
    for (const QString& folder : folders) {
        const QByteArray name = QFile::encodeName(folder);
        // IN_ONLYDIR fails on a path that is not a folder, so nothing there is watched.
        const int watch = ::inotify_add_watch(m_fd, name.constData(), selfEvents | IN_ONLYDIR);
        if (watch >= 0)
            wanted.insert(watch);
        if (QFileInfo(folder).isSymLink()) {
            const int link = ::inotify_add_watch(m_fd, name.constData(), selfEvents | IN_DONT_FOLLOW);
            if (link >= 0)
                wanted.insert(link);
        }
    }
    // Old watches go only after the new ones exist, so no moment is left unwatched.
    for (const int watch : std::as_const(m_watches)) {
        if (!wanted.contains(watch))
            ::inotify_rm_watch(m_fd, watch);
    }
    m_watches = wanted;
}

void MoveWatch::readEvents()
{
    bool gone = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is followed by len bytes of name, so the next one starts past both.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // A queue that overflowed may have dropped a move.
            if (event->mask & IN_Q_OVERFLOW) {
                gone = true;
                continue;
            }
            // A watch removed here still sends IN_IGNORED: not news.
            if (!m_watches.contains(event->wd))
                continue;
            // IN_IGNORED means the kernel already dropped this watch, so it leaves the set.
            if (event->mask & IN_IGNORED)
                m_watches.remove(event->wd);
            gone = true;
        }
    }
    if (gone)
        Q_EMIT moved();
}

} // namespace kerplin
