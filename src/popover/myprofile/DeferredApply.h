#pragma once

#include <functional>

class QObject;

namespace kerplin {

// A redraw that waits for the event loop to turn, run once however many changes asked for it
// meanwhile: the stores tell of a change before they hold it, and a page that reads them at once
// would show the old value. It goes with `context`.
class DeferredApply final
{
public:
    DeferredApply(QObject* context, std::function<void()> apply);

    void schedule();

private:
    QObject* m_context;
    std::function<void()> m_apply;
    bool m_scheduled = false;
};

} // namespace kerplin
