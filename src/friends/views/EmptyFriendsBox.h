#pragma once

#include <QPointer>
#include <QWidget>

namespace kerplin {

// What the friends block shows under its header while the user has no visible friend: the empty
// card its host supplies, inset `inset` on both sides, then the place where the list puts the
// hidden friends' toggle and rows while some friends are hidden.
class EmptyFriendsBox final : public QWidget
{
    Q_OBJECT
public:
    EmptyFriendsBox(int inset, int spacing, QWidget* parent);

    // Shows `card`, made with the box as its parent, in place of the previous card, which is
    // deleted.
    void setCard(QWidget* card);
    QWidget* card() const { return m_card; }
    QWidget* hiddenArea() const { return m_hiddenArea; }

private:
    int m_inset;
    QPointer<QWidget> m_card;
    QWidget* m_hiddenArea;
};

} // namespace kerplin
