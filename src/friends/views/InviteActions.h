#pragma once

#include "base/Scheduler.h"
#include "friends/views/InviteActionsLook.h"
#include "ui/RoundedTextButton.h"

#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;

namespace kerplin {

struct Friend;
class FriendStore;
class RoundedTextButton;
class WrappedText;

// The invite controls of the invite page and of the empty friends card: a button that copies the
// own invite link to the clipboard and the X11 selection (confirmed for 1.4 s when something was
// copied), a button that opens a field
// for a friend's code, and that field with its confirm button and the last join's message.
//
// On the invite page the controls also take over a code that arrived through an invite link: as
// soon as they are shown, and whenever a new one arrives while they are, the code moves from the
// store into the opened field and is submitted. One join runs at a time; a code that arrives
// meanwhile waits in the field.
//
// The state is the controls' own and starts afresh with restart(), which the page or card calls
// each time it is shown.
class InviteActions final : public QWidget
{
    Q_OBJECT
public:
    using State = InviteActionsLook::State;
    static constexpr int spacing = 10;
    static constexpr int buttonSpacing = 8;
    static constexpr int fieldSpacing = 6;
    static constexpr Scheduler::Ms copiedDuration {1400};

    // `takesInviteLink`: only on the invite page.
    InviteActions(FriendStore& store, bool takesInviteLink, Scheduler& scheduler = Scheduler::main(),
        QWidget* parent = nullptr);

    const State& state() const { return m_state; }
    const InviteActionsLook& look() const { return m_look; }
    // How one of the two wide buttons is drawn for `button`.
    static RoundedTextButton::Style buttonStyle(const InviteActionsLook::Button& button);

    // The copy button's action.
    void copyLink();
    // The enter-code button's action: opens or closes the field (which keeps its text) and clears
    // the message.
    void toggleEnteringCode();
    // Sends the field's text, as typed, to the store to join with. Nothing while a join runs or
    // when the text holds no code.
    void submit();
    // On the invite page, while shown: takes a waiting invite-link code from the store into the
    // opened field and submits it.
    void consumePendingInviteCode();
    // Back to the state of a first showing (field closed and empty, no message, no
    // confirmation); a join under way ends unseen. Then takes a waiting code over.
    void restart();

    RoundedTextButton* copyButton() const { return m_copy; }
    RoundedTextButton* enterCodeButton() const { return m_enterCode; }
    QWidget* fieldBlock() const { return m_fieldBlock; }
    QLineEdit* codeField() const { return m_field; }
    RoundedTextButton* confirmButton() const { return m_confirm; }
    WrappedText* message() const { return m_message; }

    // After a successful join, how long the controls wait for the store to list the new friend
    // (it does before the join ends, unless that load failed) before they finish without them.
    static constexpr Scheduler::Ms newFriendWait {5000};

Q_SIGNALS:
    // A join succeeded whose code was still in the field. Raised while the field or its button
    // still has the keyboard, before the field closes, so that a page going back in answer hands
    // the focus on from there.
    void joined();

private:
    QCoro::Task<> join(QString text);
    // The first friend in `listed` who was not listed when the join was sent.
    std::optional<QString> newFriendIn(const QList<Friend>& listed) const;
    // A join done: the page goes back with the focus on the new friend (`friendID`), then the
    // field closes and empties, unless another code was typed meanwhile.
    void finishJoin(const std::optional<QString>& friendID);
    // No explicitly hidden widget between these controls and their window.
    bool isShownInWindow() const;
    void apply();

    FriendStore& m_store;
    const bool m_takesInviteLink;
    Scheduler& m_scheduler;
    State m_state;
    InviteActionsLook m_look;
    // Moves at every restart, so a join or a reset from an earlier showing changes nothing.
    quint64 m_generation = 0;
    TimerHandle m_copiedReset;
    // The friends listed when the join was sent, and the code it sent.
    QSet<QString> m_listedBefore;
    QString m_joinedText;
    // Joined: waiting for the store to list the new friend.
    bool m_awaitingFriend = false;
    TimerHandle m_newFriendWait;
    RoundedTextButton* m_copy;
    RoundedTextButton* m_enterCode;
    QWidget* m_fieldBlock;
    QLineEdit* m_field;
    RoundedTextButton* m_confirm;
    WrappedText* m_message;
};

} // namespace kerplin
