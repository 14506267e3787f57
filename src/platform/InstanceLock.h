#pragma once

#include <QByteArray>
#include <QString>

namespace kerplin {

// An exclusive advisory lock (flock) on a file of the user's own. The kernel lets go of it when
// its holder ends, however it ends, so a killed holder never leaves a lock behind, whatever the
// file holds: empty, half written or naming a process long gone. The file itself stays; removing
// a locked file would let two processes each lock a file of that name.
class InstanceLock
{
public:
    enum class State {
        locked,
        // Another live process holds it.
        held,
        // Not a file this user can lock: can't be made, another user's, a link, ...
        unusable,
    };

    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    const QString& path() const { return m_path; }
    State tryLock();
    bool isLocked() const { return m_fd >= 0; }
    // Replaces what the file says about its holder; only while locked.
    bool describe(const QByteArray& holder);
    // What the holder of the file at `path` wrote; empty when there is nothing readable or the file
    // is not this user's.
    static QByteArray readHolder(const QString& path);

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace kerplin
