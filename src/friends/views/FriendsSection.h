#pragma once

#include "base/AnimatedValue.h"
#include "base/Clock.h"
#include "base/Scheduler.h"
#include "friends/Friend.h"
#include "friends/FriendsListLook.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace kerplin {

class FoldToggle;
class FriendRow;
class FriendStore;
class HiddenFriendRow;
class FriendsInviteButton;
class LineText;
class ScrollIndicator;
class SectionTitle;

// The friends block of the popover's home page: a header with the number of friends and an
// invite button, then the friends working now and those resting (a group the user can fold), a
// folded section of the friends the user has hidden, or, while there is no visible friend, an
// empty-state card its host supplies. The list grows with its rows up to a cap and scrolls
// beyond it, so the popover stays small.
//
// It follows the store's friends, cooldowns and hidden friends, and changes nothing itself
// except through the store's squish, hidden-list load and show-again operations. Rows are kept
// per friend and only redrawn when what they show changed.
//
// The list reaches `bleed` beyond the page's text column on both sides (the rows' hover ground
// does): the host gives the section its page width plus twice the bleed and places it `bleed`
// to the left; the header and the card keep to the column.
//
// A group unfolds and folds with an ease-in-out of 0.2 s: the list's height follows, the group's
// rows are uncovered (or covered) from the top, and what lies below slides with it.
class FriendsSection final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int bleed = 8;
    static constexpr int spacing = 10;
    static constexpr int headerSpacing = 8;
    // Room at the list's trailing edge, where the scroll indicator runs.
    static constexpr int trailingPadding = 4;

    static constexpr double foldSeconds = 0.2;
    // How long a hidden friend shown again keeps the focus on their hidden row while the store
    // does not list them yet.
    static constexpr Scheduler::Ms departureLimit {5000};

    // `clock` dates the presence texts; with `scheduler` it runs the folds and the rows' hover.
    explicit FriendsSection(FriendStore& store, const Clock& clock = Clock::system(),
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);

    // The card shown in place of the list while the user has no visible friend. The section
    // takes it over; a previous card is deleted.
    void setEmptyCard(QWidget* card);
    QWidget* emptyCard() const { return m_emptyCard; }

    const FriendsListLook& look() const { return m_look; }
    bool isRestingOpen() const { return m_restingOpen; }
    bool isHiddenOpen() const { return m_hiddenOpen; }
    // What the two toggles do when clicked.
    void toggleResting();
    void toggleHidden();

    // The parts, for the home page and for tests.
    LineText* countLabel() const { return m_count; }
    FriendsInviteButton* inviteButton() const { return m_invite; }
    QScrollArea* scrollArea() const { return m_scroll; }
    ScrollIndicator* scrollIndicator() const { return m_indicator; }
    SectionTitle* workingTitle() const { return m_workingTitle; }
    FoldToggle* restingToggle() const { return m_restingToggle; }
    FoldToggle* hiddenToggle() const { return m_hiddenToggle; }
    // The row of a visible friend while the section keeps one (folded rows are kept, hidden).
    FriendRow* row(const QString& friendID) const { return m_rows.value(friendID); }
    HiddenFriendRow* hiddenRow(const QString& friendID) const { return m_hiddenRows.value(friendID); }
    // How many rows were made so far, for checking that rows are kept.
    int rowsMade() const { return m_rowsMade; }
    // Whether a group is folding or unfolding now.
    bool isFolding() const { return m_foldFrames.isActive(); }

Q_SIGNALS:
    // "초대" asked for the invite page.
    void inviteRequested();
    // A friend's row asked for the friend's profile.
    void openFriendRequested(const kerplin::Friend& chosen);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Works out the look from the store's state and the folds and shows it.
    void apply();
    // The look with each group open while it is open or still folding, which is what is laid out.
    FriendsListLook layoutLook() const;
    void startFold(AnimatedValue<double>& reveal, bool open);
    // Folds the hidden section at once.
    void foldHidden();
    double reveal(const AnimatedValue<double>& fold) const;
    int revealedContentHeight() const;
    void syncRows();
    // Where the focus goes when it comes back to a row that is gone or folded away.
    void placeReturns();
    void placeList();
    // The list's input: the store's state and the folds, with a hidden friend on their way back
    // to the list still among the hidden (see m_departing).
    FriendsListLook::Input lookInput(bool restingOpen, bool hiddenOpen) const;
    // A hidden friend shown again by a key on their hidden row: the row keeps the focus until the
    // list shows the friend, and then hands it to the friend's row, or to their group's title
    // while it is folded. It starts and ends the departure; the focus moves in landShownAgain.
    void followDeparture();
    void landShownAgain();
    // The first control of the friends a list that just replaced the empty card shows: their
    // first row, or the title of the folded group they are in.
    QWidget* firstListed() const;
    int placeHidden(QWidget* container, int y, int width);
    FriendRow* makeRow(const FriendRowLook& look);

    FriendStore& m_store;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    // The store's fields as last published (the store publishes before it stores).
    QList<Friend> m_friends;
    QSet<QString> m_cooling;
    int m_hiddenCount = 0;
    QList<Friend> m_hiddenFriends;
    bool m_restingOpen = false;
    bool m_hiddenOpen = false;
    FriendsListLook m_look;
    FriendsListLook m_layout;
    // 0 folded ... 1 open, eased while a group folds.
    AnimatedValue<double> m_restingFold {0.0};
    AnimatedValue<double> m_hiddenFold {0.0};
    TimerHandle m_foldFrames;

    LineText* m_count;
    FriendsInviteButton* m_invite;
    QScrollArea* m_scroll;
    QWidget* m_content;
    ScrollIndicator* m_indicator;
    SectionTitle* m_workingTitle;
    FoldToggle* m_restingToggle;
    FoldToggle* m_hiddenToggle;
    QWidget* m_emptyBox;
    QPointer<QWidget> m_emptyCard;
    QWidget* m_emptyHidden;
    QHash<QString, FriendRow*> m_rows;
    QHash<QString, HiddenFriendRow*> m_hiddenRows;
    // A hidden friend shown again from their row while it held the focus: the store lists them
    // only after it stops listing them as hidden (a request later, from the service), and the row
    // keeps its place and the focus meanwhile, so the focus goes through no other control on its
    // way to the friend's new place. It ends when the store lists the friend (or the hidden
    // section folds, or after `departureLimit`), and never steers the focus after that.
    struct Departure
    {
        Friend shown;
        qsizetype index = 0;
        TimerHandle limit;
    };
    std::optional<Departure> m_departing;
    // The hidden row that left holding the focus, and its friend: the focus goes to the friend's
    // place at the end of the change.
    QPointer<HiddenFriendRow> m_leftRow;
    QString m_leftID;
    int m_rowsMade = 0;
};

} // namespace kerplin
