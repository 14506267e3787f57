#pragma once

#include "base/Scheduler.h"
#include "friends/Friend.h"
#include "friends/FriendsListLook.h"

#include <QList>
#include <QObject>

#include <optional>

class QWidget;

namespace kerplin {

class HiddenFriendRows;

// Where the keyboard goes when a hidden friend is shown again by a key on their row. The store
// lists the friend only after it stops listing them as hidden (a request later, with the
// service): meanwhile the friend departs, their row keeping its place among the hidden friends
// and the focus, so the focus passes through no other control on its way. The list shows the
// friend, or the hidden section folds, or `limit` passes: the departure ends, and the row that
// goes hands the focus to the friend's place. Nothing of it steers the focus after that.
class ShownAgainFocus final : public QObject
{
    Q_OBJECT
public:
    static constexpr Scheduler::Ms limit {5000};

    ShownAgainFocus(Scheduler& scheduler, QObject* parent);

    // Before the list changes. `laidOut`: the hidden friends as the list shows them now; `listed`
    // and `hidden`: the store's friends and hidden friends. A focused row's friend who is in
    // neither departs; a departing friend who is listed, or whose section folded, arrives. True
    // when a departure ended.
    bool follow(const QList<Friend>& laidOut, const HiddenFriendRows& rows, const QList<Friend>& listed,
        const QList<Friend>& hidden, bool hiddenOpen);
    bool isDeparting() const { return m_departing.has_value(); }
    // The hidden friends as the list shows them: a departing friend stays where they were.
    void keepIn(FriendsListLook::Input& input) const;

    // After the change: the row that went holding the focus hands it to the first of `places`
    // that can take it (the friend's row, the title of the folded group they are in, ...); the
    // row goes.
    static void land(QWidget* left, const QList<QWidget*>& places);

Q_SIGNALS:
    // `limit` passed with the friend still departing: the list changes.
    void expired();

private:
    struct Departure
    {
        Friend shown;
        qsizetype index = 0;
        TimerHandle limit;
    };

    Scheduler& m_scheduler;
    std::optional<Departure> m_departing;
};

} // namespace kerplin
