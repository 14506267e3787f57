#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "friends/Friend.h"
#include "friends/FriendsListLook.h"
#include "friends/views/GroupFold.h"

#include <QHash>
#include <QWidget>

class QScrollArea;

namespace kerplin {

class EmptyFriendsBox;
class FoldToggle;
class FriendRow;
class FriendStore;
class HiddenFriendRow;
class HiddenFriendRows;
class FriendsInviteButton;
class LineText;
class ScrollIndicator;
class SectionTitle;
class ShownAgainFocus;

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
// A group unfolds and folds with an ease-in-out of 0.2 s (GroupFold): the list's height follows,
// the group's rows are uncovered (or covered) from the top, and what lies below slides with it.
//
// Where the focus goes as the list changes: a row names the rows around it and stands in by its
// group's title while folded (see FocusHandOver), so a page that comes back without it lands
// where it stood; the list taking the empty card's place gives the keyboard in the card to the
// new friend; a friend shown again by a key on their hidden row takes the focus with them
// (ShownAgainFocus).
class FriendsSection final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int bleed = 8;
    static constexpr int spacing = 10;
    static constexpr int headerSpacing = 8;
    // Room at the list's trailing edge, where the scroll indicator runs.
    static constexpr int trailingPadding = 4;
    static constexpr double foldSeconds = GroupFold::seconds;

    // `clock` dates the presence texts; with `scheduler` it runs the folds and the rows' hover.
    explicit FriendsSection(FriendStore& store, const Clock& clock = Clock::system(),
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);

    // The card shown in place of the list while the user has no visible friend, made with
    // emptyCardParent() as its parent; a previous card is deleted.
    void setEmptyCard(QWidget* card);
    QWidget* emptyCard() const;
    QWidget* emptyCardParent() const;

    const FriendsListLook& look() const { return m_look; }
    bool isRestingOpen() const { return m_restingFold->isOpen(); }
    bool isHiddenOpen() const { return m_hiddenFold->isOpen(); }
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
    HiddenFriendRow* hiddenRow(const QString& friendID) const;
    // How many rows were made so far, for checking that rows are kept.
    int rowsMade() const { return m_rowsMade; }
    // Whether a group is folding or unfolding now.
    bool isFolding() const { return m_restingFold->isMoving() || m_hiddenFold->isMoving(); }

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
    // The list's input for the groups open as given, a friend on their way back from the hidden
    // friends kept among them.
    FriendsListLook::Input lookInput(bool restingOpen, bool hiddenOpen) const;
    // The look with each group open while it is open or still folding, which is what is laid out.
    FriendsListLook layoutLook() const;
    void startFold(GroupFold& fold, bool open);
    // Folds the hidden section at once.
    void foldHidden();
    int revealedContentHeight() const;
    void syncRows();
    // Where the focus goes when it comes back to a row that is gone or folded away.
    void placeReturns();
    void placeList();
    int placeHidden(QWidget* container, int y, int width);
    FriendRow* makeRow(const FriendRowLook& look);
    // The first control of the friends a list that just replaced the empty card shows: their
    // first row, or the title of the folded group they are in.
    QWidget* firstListed() const;
    // The hidden row that went holding the focus gives it to its friend's place.
    void landShownAgain();

    FriendStore& m_store;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    // The store's fields as last published (the store publishes before it stores).
    QList<Friend> m_friends;
    QSet<QString> m_cooling;
    int m_hiddenCount = 0;
    QList<Friend> m_hiddenFriends;
    FriendsListLook m_look;
    FriendsListLook m_layout;
    GroupFold* m_restingFold;
    GroupFold* m_hiddenFold;

    LineText* m_count;
    FriendsInviteButton* m_invite;
    QScrollArea* m_scroll;
    QWidget* m_content;
    ScrollIndicator* m_indicator;
    SectionTitle* m_workingTitle;
    FoldToggle* m_restingToggle;
    FoldToggle* m_hiddenToggle;
    EmptyFriendsBox* m_emptyBox;
    QHash<QString, FriendRow*> m_rows;
    HiddenFriendRows* m_hiddenRows;
    ShownAgainFocus* m_shownAgain;
    int m_rowsMade = 0;
};

} // namespace kerplin
