#pragma once

#include <QString>

#include <memory>

namespace kerplin {

class InstanceLock;
struct InstanceHolder;

// The locks that make a process the running instance of one settings file. The one beside the
// settings file decides; the one in the runtime folder is held too, so that a start that can't
// use the first (for good, or for a moment: out of memory, out of descriptors) still meets the
// running instance there instead of taking its place. Each is held where it can be made, and
// where nothing may be made beside the settings file, the runtime folder's alone decides.
class InstanceLocks
{
public:
    struct Attempt
    {
        enum class Result {
            taken,
            // Another process holds one: the running instance, described in `holderPath`.
            held,
            // Neither can be made.
            unusable,
        };
        Result result = Result::unusable;
        QString holderPath;
    };

    // `besideSettings` is used only when `mayLockBesideSettings`; `inRuntimeFolder` is empty
    // without a runtime folder.
    InstanceLocks(QString besideSettings, bool mayLockBesideSettings, QString inRuntimeFolder);
    ~InstanceLocks();
    InstanceLocks(const InstanceLocks&) = delete;
    InstanceLocks& operator=(const InstanceLocks&) = delete;

    Attempt tryTake();
    bool isHeld() const;
    // The lock that decides.
    QString path() const;
    // Writes what later starts read about the holder into each lock held.
    void describe(const InstanceHolder& holder);

private:
    QString m_besideSettings;
    bool m_mayLockBesideSettings;
    QString m_inRuntimeFolder;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<InstanceLock> m_runtimeLock;
};

} // namespace kerplin
