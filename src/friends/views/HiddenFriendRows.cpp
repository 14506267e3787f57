/*
 * Keeps one HiddenFriendRow per shown friend id in `m_rows` and reconciles it with each new list
 * in sync. A row found by id is updated and moved to `container`. A missing one is made and wired
 * to raise unhideRequested with its id. A row whose id is gone is either parked for takeLeft,
 * while it holds the focus, or hidden and deleted later; release does the same for a parked row
 * after `releaseDelay`.
 */
#include "HiddenFriendRows.h"

#include "friends/views/HiddenFriendRow.h"
#include "ui/FocusHandOver.h"

#include <QSet>

namespace kerplin {

HiddenFriendRows::HiddenFriendRows(const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_scheduler(scheduler)
{ }

void HiddenFriendRows::sync(const QList<Friend>& shown, QWidget* container)
{
    QSet<QString> ids;
    for (const Friend& one : shown) {
        ids.insert(one.id);
        // value() gives nullptr for an id not yet kept, which leads to the creation path below.
        HiddenFriendRow* row = m_rows.value(one.id);
        if (row) {
            row->apply(one);
            if (row->parentWidget() != container)
                row->setParent(container);
            continue;
        }
        // The id is copied so the lambda keeps its own string, not a reference into `shown`, which
        // outlives no call.
        const QString id = one.id;
        row = new HiddenFriendRow(one, m_clock, m_scheduler, container);
        connect(row, &HiddenFriendRow::unhideRequested, this, [this, id] { Q_EMIT unhideRequested(id); });
        m_rows.insert(id, row);
    }
    // Keys absent from `ids` are dropped here; erase returns the next entry, so the loop never
    // steps past the end.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        HiddenFriendRow* gone = it.value();
        // The focused row leaves the map but stays shown and alive; only the caller, through
        // takeLeft and release, ends it.
        if (FocusHandOver::holds(gone)) {
            m_left = gone;
            m_leftID = it.key();
        } else {
            // Not at once: it may be the row whose pill is being clicked.
            gone->hide();
            gone->deleteLater();
        }
        it = m_rows.erase(it);
    }
}

QList<HiddenFriendRow*> HiddenFriendRows::rowsOf(const QList<Friend>& shown, const QWidget* container) const
{
    QList<HiddenFriendRow*> rows;
    for (const Friend& one : shown) {
        HiddenFriendRow* row = m_rows.value(one.id);
        if (row && row->parentWidget() == container)
            rows << row;
    }
    return rows;
}

std::pair<HiddenFriendRow*, QString> HiddenFriendRows::takeLeft()
{
    HiddenFriendRow* row = m_left.data();
    m_left = nullptr;
    return {row, std::exchange(m_leftID, QString())};
}

void HiddenFriendRows::release(HiddenFriendRow* row)
{
    row->hide();
    m_scheduler.after(releaseDelay, row, [row] { row->deleteLater(); });
}

} // namespace kerplin
