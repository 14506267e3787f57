/*
 * Draws one hidden friend: a faded, still pet image, the name cut to fit, and an unhide pill that
 * appears only while the pointer is over the row. The pet image is cached and made again only when
 * the pet's kind or decoration changes or the screen's pixel ratio differs. apply() ignores a
 * friend equal to the one shown, and the pill's width limits the name only while it is visible.
 */
#include "HiddenFriendRow.h"

#include "core/Font.h"
#include "core/Palette.h"
#include "friends/FriendRow.h"
#include "friends/FriendsListLook.h"
#include "friends/PillButton.h"
#include "friends/PlainToolTip.h"
#include "pet/PixelLayer.h"

#include <QPainter>

namespace kerplin {

HiddenFriendRow::HiddenFriendRow(Friend shown, std::function<void()> onUnhide, QWidget* parent)
    : QWidget(parent)
    , m_pill(new PillButton(unhideText, {Palette::title(), Palette::surface(), &Palette::line(), 12}, this))
{
    setFixedHeight(FriendsListLook::rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pill->setToolTip(plainToolTip(unhideTooltip));
    m_pill->resize(m_pill->sizeHint());
    // Hidden until hover; setHovering() shows it.
    m_pill->hide();
    // The callback moves into the connection; an empty callback makes the click do nothing.
    connect(m_pill, &QAbstractButton::clicked, this, [unhide = std::move(onUnhide)] {
        if (unhide)
            unhide();
    });
    // Makes the held friend differ from a default Friend, so the first apply() below is not
    // skipped as a no-op.
    m_friend.id = QStringLiteral("\n");
    apply(shown);
}

void HiddenFriendRow::apply(const Friend& shown)
{
    if (shown == m_friend)
        return;
    // Other field changes keep the cached pet; paintEvent() makes it again once it is null.
    if (shown.petKind != m_friend.petKind || shown.decoration != m_friend.decoration)
        m_pet = QImage();
    m_friend = shown;
    setAccessibleName(QStringLiteral("숨긴 친구 ") + m_friend.name);
    m_pill->setAccessibleName(m_friend.name + QStringLiteral(" 다시 보기"));
    update();
}

void HiddenFriendRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_pill->setVisible(hovering);
    update();
}

QRect HiddenFriendRow::petRect() const
{
    const int side = PixelLayer::frameSide(FriendRow::petScale);
    return {FriendRow::horizontalPadding, (height() - side) / 2, side, side};
}

QString HiddenFriendRow::shownName() const
{
    // The name fills from just right of the pet to the pill while hovering, else to the right
    // padding, and is elided to fit that width.
    const int left = petRect().right() + 1 + FriendRow::petSpacing;
    const int right
        = m_hovering ? m_pill->x() - FriendRow::petSpacing : width() - FriendRow::horizontalPadding;
    return QFontMetrics(Font::mulmaru()).elidedText(m_friend.name, Qt::ElideRight, right - left);
}

void HiddenFriendRow::placePill()
{
    // Right-aligned at the row's padding and centred vertically.
    m_pill->move(width() - FriendRow::horizontalPadding - m_pill->width(), (height() - m_pill->height()) / 2);
}

void HiddenFriendRow::resizeEvent(QResizeEvent*)
{
    placePill();
}

void HiddenFriendRow::enterEvent(QEnterEvent*)
{
    setHovering(true);
}

void HiddenFriendRow::leaveEvent(QEvent*)
{
    setHovering(false);
}

void HiddenFriendRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_hovering)
        FriendRow::paintHoverGround(painter, rect());
    const qreal ratio = devicePixelRatioF();
    // The cache is also made again when the row moves to a screen with another pixel ratio.
    if (m_pet.isNull() || m_pet.devicePixelRatio() != ratio) {
        PetSpriteLook look;
        look.kind = m_friend.petKind;
        look.decoration = m_friend.decoration;
        look.still = true;
        m_pet = FriendRow::petImage(look, ratio, true);
    }
    painter.setOpacity(petOpacity);
    painter.drawImage(petRect().topLeft(), m_pet);
    painter.setOpacity(1.0);
    const int left = petRect().right() + 1 + FriendRow::petSpacing;
    painter.setFont(Font::mulmaru());
    painter.setPen(Palette::caption().current());
    // The text rectangle starts where the name's width was measured, so the elided name fits.
    painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, shownName());
}

} // namespace kerplin
