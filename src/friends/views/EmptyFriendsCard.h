#pragma once

#include "base/Published.h"
#include "base/Scheduler.h"
#include "model/PetKind.h"

#include <QWidget>

class QLabel;

namespace kerplin {

class FriendStore;
class InviteActions;
class PetTrio;
class WrappedText;

// What the friends block shows while the user has no visible friend: the own pet between two
// empty seats, what friends bring, the invite controls and the own invite code, on a card with a
// dashed edge. It never takes over a code from an invite link; that waits for the invite page.
//
// Each time the card is shown anew, its invite controls start afresh.
class EmptyFriendsCard final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("아직 함께하는 친구가 없어요");
    static constexpr int spacing = 10;
    static constexpr int codeSpacing = 4;
    static constexpr int aboveActions = 4;
    static constexpr QMargins padding {16, 18, 16, 16};
    static constexpr qreal cornerRadius = 14;
    static constexpr qreal dashWidth = 1.5;
    static constexpr qreal dashOn = 5;
    static constexpr qreal dashOff = 4;
    static constexpr qreal codeTracking = 0.5;

    EmptyFriendsCard(FriendStore& store, Published<PetKind>& myPet, Scheduler& scheduler = Scheduler::main(),
        QWidget* parent = nullptr);

    PetTrio* trio() const { return m_trio; }
    WrappedText* titleText() const { return m_title; }
    WrappedText* explanation() const { return m_explanation; }
    InviteActions* actions() const { return m_actions; }
    QLabel* codeLabel() const { return m_code; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isHiddenInWindow() const;

    PetTrio* m_trio;
    WrappedText* m_title;
    WrappedText* m_explanation;
    InviteActions* m_actions;
    QLabel* m_code;
    // Hidden inside its window since it was last shown: the next showing starts afresh.
    bool m_hiddenInWindow = false;
};

} // namespace kerplin
