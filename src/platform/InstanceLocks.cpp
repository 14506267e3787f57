/*
 * Takes the locks that make this process the running instance, first the one beside the settings
 * file and then the runtime folder's. It keeps each lock it gets, and backs off when another
 * process holds either one. Once taken, the locks stay held until this object is destroyed, and
 * describe() writes the holder's text into each of them.
 */
#include "InstanceLocks.h"

#include "InstanceHolder.h"
#include "InstanceLock.h"
#include "platform/PlatformLogging.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace kerplin {

InstanceLocks::InstanceLocks(QString besideSettings, bool mayLockBesideSettings, QString inRuntimeFolder)
    : m_besideSettings(std::move(besideSettings))
    , m_mayLockBesideSettings(mayLockBesideSettings)
    , m_inRuntimeFolder(std::move(inRuntimeFolder))
{ }

InstanceLocks::~InstanceLocks() = default;

bool InstanceLocks::isHeld() const
{
    return (m_lock && m_lock->isLocked()) || (m_runtimeLock && m_runtimeLock->isLocked());
}

QString InstanceLocks::path() const
{
    // The runtime folder's lock decides when a runtime lock is held but no settings-side one is,
    // or when nothing may be locked beside the settings and a runtime path exists.
    if ((!m_lock && m_runtimeLock) || (!m_mayLockBesideSettings && !m_inRuntimeFolder.isEmpty()))
        return m_inRuntimeFolder;
    return m_besideSettings;
}

InstanceLocks::Attempt InstanceLocks::tryTake()
{
    using Result = Attempt::Result;
    if (isHeld())
        return {Result::taken};
    // The settings file's folder may not be made yet.
    if (m_mayLockBesideSettings)
        QDir().mkpath(QFileInfo(m_besideSettings).absolutePath());
    auto own = m_mayLockBesideSettings ? std::make_unique<InstanceLock>(m_besideSettings) : nullptr;
    // With no settings-side lock to try, its state counts as unusable, so the runtime folder's
    // lock alone decides.
    const InstanceLock::State ownState = own ? own->tryLock() : InstanceLock::State::unusable;
    if (ownState == InstanceLock::State::held)
        return {Result::held, own->path()};
    if (ownState == InstanceLock::State::unusable)
        own.reset();
    auto runtime = m_inRuntimeFolder.isEmpty() ? nullptr : std::make_unique<InstanceLock>(m_inRuntimeFolder);
    // When this is held, the function returns held below, and the settings-side lock taken above
    // is released as `own` goes out of scope.
    const InstanceLock::State runtimeState = runtime ? runtime->tryLock() : InstanceLock::State::unusable;
    // Its holder could not lock the settings side when it started, or has it but this start
    // could not look: either way, it is the running instance.
    if (runtimeState == InstanceLock::State::held)
        return {Result::held, runtime->path()};
    if (!own && runtimeState != InstanceLock::State::locked)
        return {Result::unusable};
    if (!own && m_mayLockBesideSettings)
        qCWarning(lcInstance) << "can't lock" << m_besideSettings << "; locking in the runtime folder";
    // A runtime lock that could not be taken is dropped, and the settings-side lock alone decides.
    if (runtimeState != InstanceLock::State::locked)
        runtime.reset();
    m_lock = std::move(own);
    m_runtimeLock = std::move(runtime);
    return {Result::taken};
}

void InstanceLocks::describe(const InstanceHolder& holder)
{
    // Either slot may be empty, and each lock that is held gets the same text.
    for (InstanceLock* lock : {m_lock.get(), m_runtimeLock.get()}) {
        if (lock && !lock->describe(holder.text()))
            qCWarning(lcInstance) << "could not describe this instance in" << lock->path();
    }
}

} // namespace kerplin
