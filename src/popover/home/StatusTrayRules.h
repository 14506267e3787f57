#pragma once

#include "base/Published.h"
#include "model/ActivityStatus.h"
#include "model/StatusIcon.h"

#include <QObject>

#include <optional>

namespace kerplin {

// When the home page's status tray is open, and what its presses do. The badge that opens the
// tray shows only while the user is working; pressing it flips the tray. A press anywhere
// outside the open tray only closes it. Choosing an icon, or none, stores the choice and
// closes the tray. When the status leaves working, the badge goes and an open tray closes.
//
// Each opening or closing is reported with whether it animates: the user's presses and the
// status animate; the root's resets (a page change, the popover closing) may not.
class StatusTrayRules final : public QObject
{
    Q_OBJECT
public:
    struct State
    {
        Published<ActivityStatus>& status;
        Published<std::optional<StatusIcon>>& statusIcon;
    };

    explicit StatusTrayRules(State state, QObject* parent = nullptr);

    bool isOpen() const { return m_open; }
    bool showsBadge() const { return m_working; }

    void setOpen(bool open, bool animated = true);
    // The badge was pressed: flips the tray (nothing while there is no badge).
    void pressBadge();
    // A press outside the open tray.
    void pressOutside();
    // The tray reported a choice.
    void pick(std::optional<StatusIcon> icon);

Q_SIGNALS:
    void openChanged(bool open, bool animated);
    void badgeShownChanged(bool shown);

private:
    State m_state;
    bool m_working = false;
    bool m_open = false;
};

} // namespace kerplin
