/*
 * Tracks whether the tray is open and whether the user is working, from the status subscription.
 * It emits openChanged or badgeShownChanged only when that flag actually changes.
 */
#include "StatusTrayRules.h"

namespace kerplin {

StatusTrayRules::StatusTrayRules(State state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
    // Delivered before the field holds it: keep the value given.
    m_state.status.subscribe(this,
        [this](ActivityStatus status) {
            const bool working = status == ActivityStatus::working;
            // Leaving working closes the tray, with animation, before the badge is reported gone.
            if (!working)
                setOpen(false);
            if (working == m_working)
                return;
            m_working = working;
            Q_EMIT badgeShownChanged(working);
        },
        {.currentFirst = true});
}

void StatusTrayRules::setOpen(bool open, bool animated)
{
    if (open == m_open)
        return;
    m_open = open;
    Q_EMIT openChanged(open, animated);
}

void StatusTrayRules::pressBadge()
{
    if (m_working)
        setOpen(!m_open);
}

void StatusTrayRules::pressOutside()
{
    setOpen(false);
}

void StatusTrayRules::pick(std::optional<StatusIcon> icon)
{
    // The choice is stored before the tray closes, so openChanged listeners already see the new
    // icon.
    m_state.statusIcon = icon;
    setOpen(false);
}

} // namespace kerplin
