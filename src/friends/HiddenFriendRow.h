#pragma once

#include "friends/Friend.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace kerplin {

class PillButton;

// One hidden friend in the friends list's hidden section: the pet without colour and faded, the
// name, and on hover the pill that shows the friend in the list again. A click on the row
// itself does nothing.
class HiddenFriendRow final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString unhideText = QStringLiteral("다시 보기");
    static inline const QString unhideTooltip = QStringLiteral("친구 목록에 다시 보여요");
    static constexpr double petOpacity = 0.5;

    HiddenFriendRow(Friend shown, std::function<void()> onUnhide, QWidget* parent = nullptr);

    const Friend& shownFriend() const { return m_friend; }
    // Shows `shown`; nothing happens when it is the friend shown.
    void apply(const Friend& shown);

    bool isHovering() const { return m_hovering; }
    void setHovering(bool hovering);
    PillButton* unhideButton() const { return m_pill; }
    QRect petRect() const;
    QString shownName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void placePill();

    Friend m_friend;
    bool m_hovering = false;
    PillButton* m_pill;
    QImage m_pet;
};

} // namespace kerplin
