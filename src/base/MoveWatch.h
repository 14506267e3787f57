#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

class QSocketNotifier;

namespace kerplin {

// Tells when a watched folder is itself moved away or removed, without waking for anything
// written inside it or beside it. QFileSystemWatcher tells neither for a folder, and watching the
// folder above instead wakes for every file any program writes there. A folder reached through a
// link is watched twice: the link itself (replaced or removed) and the folder it leads to.
class MoveWatch final : public QObject
{
    Q_OBJECT
public:
    explicit MoveWatch(QObject* parent = nullptr);
    ~MoveWatch() override;

    // False when the system gives no watch (too many in use): the caller watches another way.
    bool isAvailable() const { return m_fd >= 0; }
    // Watches these folders from now on, and no others. A folder moved away stays watched until
    // it is no longer named here, so that a later call with the same path watches what is there.
    void watch(const QStringList& folders);

Q_SIGNALS:
    // A watched folder (or link) was moved, removed or unmounted.
    void moved();

private:
    void readEvents();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QSet<int> m_watches;
};

} // namespace kerplin
