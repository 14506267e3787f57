/*
 * schedule() posts one zero-delay call in `context`; the flag drops repeats and clears before
 * apply, which may schedule again.
 */
#include "DeferredApply.h"

#include <QTimer>

namespace kerplin {

DeferredApply::DeferredApply(QObject* context, std::function<void()> apply)
    : m_context(context)
    , m_apply(std::move(apply))
{ }

void DeferredApply::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Tied to m_context, so Qt drops the call if the context is destroyed before the loop turns.
    QTimer::singleShot(0, m_context, [this] {
        m_scheduled = false;
        m_apply();
    });
}

} // namespace kerplin
