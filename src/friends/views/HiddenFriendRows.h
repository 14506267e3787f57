#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "friends/Friend.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <utility>

class QWidget;

namespace kerplin {

class HiddenFriendRow;

// The rows of the friends the user hid, as the friends list shows them: one per friend shown,
// kept while the friend is and redrawn only when the friend changes, in the list or under the
// empty card. A row that goes while it holds the focus stays shown until the list has given the
// focus to the friend's new place (see takeLeft): hidden first, it would hand the focus to
// whatever follows it.
class HiddenFriendRows final : public QObject
{
    Q_OBJECT
public:
    // How long a row let go stays, hidden, before it is deleted: a screen reader still asks about
    // the control it leaves as it speaks the new one, a second or more later on a busy machine,
    // and says nothing of the new one when the old one is gone.
    static constexpr Scheduler::Ms releaseDelay {5000};

    // `clock` and `scheduler` run the rows' hover.
    HiddenFriendRows(const Clock& clock, Scheduler& scheduler, QObject* parent);

    // Shows `shown` in `container` (rows made, moved or let go as needed).
    void sync(const QList<Friend>& shown, QWidget* container);
    HiddenFriendRow* row(const QString& friendID) const { return m_rows.value(friendID); }
    // The rows of `shown` that stand in `container`, in order.
    QList<HiddenFriendRow*> rowsOf(const QList<Friend>& shown, const QWidget* container) const;
    // The row that went in the last sync while it held the focus, and its friend's id; once.
    std::pair<HiddenFriendRow*, QString> takeLeft();
    // Hides `row` and deletes it after `releaseDelay`.
    void release(HiddenFriendRow* row);

Q_SIGNALS:
    // A row asked to show its friend again.
    void unhideRequested(const QString& friendID);

private:
    const Clock& m_clock;
    Scheduler& m_scheduler;
    QHash<QString, HiddenFriendRow*> m_rows;
    QPointer<HiddenFriendRow> m_left;
    QString m_leftID;
};

} // namespace kerplin
