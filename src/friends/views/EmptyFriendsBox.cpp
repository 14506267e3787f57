/*
 * Lays out a column whose top item, once a card is set, is the card in a horizontal layout padded
 * by the inset on each side, with the hidden area always below it.
 */
#include "EmptyFriendsBox.h"

#include "base/Children.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kerplin {

EmptyFriendsBox::EmptyFriendsBox(int inset, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_inset(inset)
    , m_hiddenArea(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_hiddenArea);
}

void EmptyFriendsBox::setCard(QWidget* card)
{
    if (card == m_card)
        return;
    Q_ASSERT(!card || card->parentWidget() == this);
    Children::replace(m_card, card);
    if (!card)
        return;
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(m_inset, 0, m_inset, 0);
    inset->addWidget(card);
    // Inserted at index 0, so it sits above the hidden area. The inset layout is deleted when its
    // card is destroyed, so replacing cards leaves no empty layouts behind.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, inset);
    // The inset goes with the card.
    connect(card, &QObject::destroyed, inset, &QObject::deleteLater);
    card->show();
}

} // namespace kerplin
