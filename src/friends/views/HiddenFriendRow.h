#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "friends/Friend.h"
#include "ui/AccessibleControl.h"

#include <QImage>
#include <QWidget>

namespace kerplin {

class HoverFade;
class RowPillFocus;
class RoundedTextButton;

// One hidden friend in the friends list's hidden section: the pet without colour and faded, the
// name, and on hover the pill that shows the friend in the list again. A click on the row
// itself does nothing.
//
// The keyboard reaches it with Tab; while it has focus it shows the pill, and Return or Space
// shows the friend again as the pill does. For accessibility it is one element, "숨긴 친구 "
// and the name, with the named action "<name> 다시 보기".
class HiddenFriendRow final : public QWidget, public AccessibleControl
{
    Q_OBJECT
public:
    static inline const QString unhideText = QStringLiteral("다시 보기");
    static inline const QString unhideTooltip = QStringLiteral("친구 목록에 다시 보여요");
    static constexpr double petOpacity = 0.5;

    // `clock` and `scheduler` run the hover fade.
    explicit HiddenFriendRow(Friend shown, const Clock& clock = Clock::system(),
        Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);

    const Friend& shownFriend() const { return m_friend; }
    // Shows `shown`; nothing happens when it is the friend shown.
    void apply(const Friend& shown);

    bool isHovering() const { return m_hovering; }
    void setHovering(bool hovering);
    double hoverStrength() const;
    RoundedTextButton* unhideButton() const { return m_pill; }
    // What the pill does.
    void unhide();
    // The row's named action: "<name> 다시 보기".
    QString unhideActionName() const;

    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QStringList accessibleActionNames() const override { return {unhideActionName()}; }
    void doAccessibleAction(const QString& name) override;
    // Its pill, while it shows: the keyboard's stop after the row.
    QList<QWidget*> accessibleParts() const override;
    QRect petRect() const;
    QString shownName() const;

Q_SIGNALS:
    // The pill, a key or the row's named action asked to show the friend again.
    void unhideRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placePill();
    void updateReveal();
    void followFade();

    Friend m_friend;
    bool m_hovering = false;
    RoundedTextButton* m_pill;
    HoverFade* m_fade;
    RowPillFocus* m_pillFocus;
    QImage m_pet;
};

} // namespace kerplin
