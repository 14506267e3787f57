/*
 * Tracks at most one friend in the middle of being shown again. follow starts a departure when a
 * focused row's friend has left both store lists. It ends the departure when the friend shows up
 * as listed, when the hidden section closes, or when a timer fires and emits expired. While the
 * friend departs, keepIn puts them back into the list's input. land then hands the focus on once
 * the row goes.
 */
#include "ShownAgainFocus.h"

#include "friends/views/HiddenFriendRow.h"
#include "friends/views/HiddenFriendRows.h"
#include "ui/FocusHandOver.h"

#include <algorithm>

namespace kerplin {

namespace {
bool lists(const QList<Friend>& list, const QString& id)
{
    return std::any_of(list.begin(), list.end(), [&](const Friend& f) { return f.id == id; });
}
} // namespace

ShownAgainFocus::ShownAgainFocus(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{ }

bool ShownAgainFocus::follow(const QList<Friend>& laidOut, const HiddenFriendRows& rows,
    const QList<Friend>& listed, const QList<Friend>& hidden, bool hiddenOpen)
{
    if (m_departing) {
        // Back among the hidden is no end: a load of the hidden friends sent before the friend
        // was shown again may answer after it.
        if (!lists(listed, m_departing->shown.id) && hiddenOpen)
            return false;
        // Cancelling the timer keeps expired from firing after the departure has already ended.
        m_departing->limit.cancel();
        m_departing.reset();
        return true;
    }
    // Only the first focused row whose friend is in neither store list starts a departure; the
    // loop stops there.
    for (qsizetype i = 0; i < laidOut.size(); ++i) {
        const Friend& shown = laidOut.at(i);
        const HiddenFriendRow* row = rows.row(shown.id);
        if (!row || !FocusHandOver::holds(row) || lists(hidden, shown.id) || lists(listed, shown.id))
            continue;
        m_departing = Departure {shown, i, {}};
        // When the limit of 5000 ms passes, the departure is dropped before the signal goes out,
        // so a listener already sees isDeparting false.
        m_departing->limit = m_scheduler.after(limit, this, [this] {
            m_departing.reset();
            Q_EMIT expired();
        });
        break;
    }
    return false;
}

void ShownAgainFocus::keepIn(FriendsListLook::Input& input) const
{
    // If the hidden list still has the friend, there is nothing to add back.
    if (!m_departing || lists(input.hiddenFriends, m_departing->shown.id))
        return;
    // Worked example: a friend who was at index 5, going into a list of 3, is appended at 3.
    input.hiddenFriends.insert(std::min(m_departing->index, input.hiddenFriends.size()), m_departing->shown);
    // The count goes up by one but never falls below the list's length.
    input.hiddenCount = std::max(input.hiddenCount + 1, int(input.hiddenFriends.size()));
}

void ShownAgainFocus::land(QWidget* left, const QList<QWidget*>& places)
{
    if (!left || !FocusHandOver::holds(left))
        return;
    for (QWidget* place : places) {
        // Places are tried in order, and the first that accepts the focus ends the search.
        if (FocusHandOver::give(place))
            return;
    }
}

} // namespace kerplin
