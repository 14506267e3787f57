#pragma once

#include "base/CancelToken.h"
#include "base/Scheduler.h"
#include "friends/Friend.h"
#include "friends/FriendProfileLook.h"

#include <QWidget>

#include <functional>

namespace kerplin {

class BackHeader;
class Clock;
class FriendStore;
class PlainTextButton;
class LineText;
class ProfilePetTile;
class ProfilePresenceLine;
class RoundedTextButton;
class TogetherGrassView;
class UserCalendar;
class WrappedText;

// The popover page of one friend: the back row, the friend's pet with the status badge, name
// and presence, the squish button, the calendar of days spent working together, and a footer
// to hide the friend from the list or, after a question, to end the friendship.
//
// It shows the friend with `friendID` as the store lists them now, and keeps the last seen
// values when the friend leaves the list (the popover then moves on). While shown, it loads
// the friend's together record once; hiding the page, or switching it to another friend,
// cancels that request so a late answer changes nothing. Hiding and unfriending go back at
// once; the store's requests run on after the page is gone.
class FriendProfileView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 22;
    static constexpr int profileSpacing = 10;
    static constexpr int profileTopPadding = 4;
    static constexpr int tilePaddingBelow = 4;
    static constexpr int squishSpacing = 8;
    static constexpr int footerSpacing = 18;
    static constexpr int footerPaddingBelow = 2;

    FriendProfileView(FriendStore& store, QString friendID, const Clock& clock, const UserCalendar& calendar,
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);
    // The process's clock and calendar.
    FriendProfileView(FriendStore& store, QString friendID, QWidget* parent = nullptr);
    ~FriendProfileView() override;

    const QString& friendID() const { return m_friendID; }
    // Shows another friend: the unfriend question closes and the together record is asked for
    // that friend instead.
    void setFriendID(const QString& friendID);
    const Friend& shownFriend() const { return m_friend; }
    bool isConfirmingUnfriend() const { return m_confirmingUnfriend; }
    const FriendProfileLook& look() const { return m_look; }

    BackHeader* header() const { return m_header; }
    ProfilePetTile* petTile() const { return m_tile; }
    WrappedText* nameText() const { return m_name; }
    RoundedTextButton* squishButton() const { return m_squish; }
    WrappedText* explanation() const { return m_explanation; }
    TogetherGrassView* grass() const { return m_grass; }
    PlainTextButton* hideButton() const { return m_hide; }
    PlainTextButton* unfriendButton() const { return m_unfriend; }
    LineText* unfriendQuestion() const { return m_question; }
    PlainTextButton* confirmButton() const { return m_confirm; }
    PlainTextButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // "뒤로", or the friend hidden or unfriended: the page is done.
    void backRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The friend as listed now, when listed.
    void follow();
    void apply();
    void loadTogether();
    void cancelTogether();
    void setConfirming(bool confirming);
    void leave(const std::function<void(const Friend&)>& action);

    FriendStore& m_store;
    QString m_friendID;
    const Clock& m_clock;
    const UserCalendar& m_calendar;
    Friend m_friend;
    // Whether the store has listed the friend since the page was given the id.
    bool m_listed = false;
    bool m_confirmingUnfriend = false;
    FriendProfileLook m_look;
    std::optional<CancelToken> m_together;

    BackHeader* m_header;
    ProfilePetTile* m_tile;
    WrappedText* m_name;
    ProfilePresenceLine* m_presence;
    RoundedTextButton* m_squish;
    WrappedText* m_explanation;
    TogetherGrassView* m_grass;
    QWidget* m_divider;
    PlainTextButton* m_hide;
    PlainTextButton* m_unfriend;
    QWidget* m_confirmation;
    LineText* m_question;
    PlainTextButton* m_confirm;
    PlainTextButton* m_cancel;
};

} // namespace kerplin
