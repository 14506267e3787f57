#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "friends/FriendRowLook.h"
#include "pet/PetSpriteLook.h"
#include "ui/AccessibleControl.h"

#include <QAbstractButton>
#include <QImage>

namespace kerplin {

class HoverFade;
class RowPillFocus;
class RoundedTextButton;
class StatusBadge;

// One visible friend in the friends list: the pet (sleepy and faded while the friend rests,
// with the status badge at its corner while the friend works with an icon), the name and the
// presence line; on hover the squish pill and a chevron. A click on the row outside the pill
// opens the friend.
//
// The keyboard reaches it with Tab and opens the friend with Return or Space; while it has focus
// it shows its hover look, and its pill is the next stop. For accessibility it is one button
// named by the friend's name and presence (and status icon), with the hint "친구 프로필 보기", a
// press that opens the friend and a named action that sends a squish as the pill does.
//
// The row draws its texts and pet itself, so a long list stays a handful of widgets per friend;
// it redraws only when a new look differs from the one it shows.
class FriendRow final : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 8;
    static constexpr int petScale = 2;
    static constexpr int petSpacing = 14;
    static constexpr int cornerRadius = 12;
    static constexpr int badgeSize = 24;
    static constexpr QPoint badgeOffset {10, 6};
    static constexpr int dotSize = 6;
    static constexpr int dotSpacing = 5;
    static constexpr int trailingSpacing = 10;

    // `clock` and `scheduler` run the hover fade.
    explicit FriendRow(FriendRowLook look, const Clock& clock = Clock::system(),
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);

    const FriendRowLook& look() const { return m_look; }
    // Shows `look`; nothing happens when it is the one shown.
    void apply(const FriendRowLook& look);
    // Asks for a squish unless the friend is cooling down.
    void squishIfReady();

    bool isHovering() const { return m_hovering; }
    void setHovering(bool hovering);
    // How far the hover look shows now (0 ... 1); it follows the pointer and the keyboard focus.
    double hoverStrength() const;

    // Made when the row is first hovered: most rows of a long list never are.
    RoundedTextButton* squishButton() const { return m_pill; }
    StatusBadge* badge() const { return m_badge; }
    // Where the pet is drawn.
    QRect petRect() const;
    // The name as drawn (cut with an ellipsis when it does not fit).
    QString shownName() const;

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString& name) override;
    // Its pill, while it shows: the keyboard's stop after the row.
    QList<QWidget*> accessibleParts() const override;

    // The pet of `look` drawn still at the rows' scale, optionally without colour.
    static QImage petImage(const PetSpriteLook& look, qreal devicePixelRatio, bool desaturated = false);
    // The rounded hover ground behind a row, in the colours of `row`'s window.
    static void paintHoverGround(QPainter& painter, const QRect& box, const QWidget* row);

Q_SIGNALS:
    // The pill, its key or the row's named action asked to squish the friend.
    void squishRequested();
    // A click, Return or Space on the row asked to open the friend.
    void openRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateReveal();
    void followFade();
    void ensurePill();
    void applyPill();
    void placeChildren();
    int textLeft() const;
    int textRight() const;

    FriendRowLook m_look;
    bool m_hovering = false;
    HoverFade* m_fade;
    RowPillFocus* m_pillFocus;
    RoundedTextButton* m_pill = nullptr;
    StatusBadge* m_badge = nullptr;
    QImage m_pet; // made again when the pet's look or the pixel ratio changes
};

} // namespace kerplin
