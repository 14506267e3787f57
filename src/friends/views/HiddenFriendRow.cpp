/*
 * Draws and runs one hidden friend's row. A HoverFade, switched on by the pointer or by the pill's
 * focus through RowPillFocus, fades in both the hover ground and the show-again pill, and the
 * name's room shrinks to make space for the pill. The pill, Return, Enter or Space, and the
 * accessible action all end in unhideRequested. The pet image is cached and rebuilt only when the
 * pet's look or the screen scale changes.
 */
#include "HiddenFriendRow.h"

#include "friends/FriendsListLook.h"
#include "friends/views/FriendRow.h"
#include "friends/views/HoverFade.h"
#include "friends/views/PlainToolTip.h"
#include "friends/views/RowPillFocus.h"
#include "pixel/PixelLayer.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/RoundedTextButton.h"

#include <QKeyEvent>
#include <QPainter>

namespace kerplin {

HiddenFriendRow::HiddenFriendRow(Friend shown, const Clock& clock, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_pill(new RoundedTextButton(
          RoundedTextButton::Style::pill(Palette::title(), Palette::surface(), &Palette::line(), 12),
          unhideText, this))
    , m_fade(new HoverFade(this, clock, scheduler))
    , m_pillFocus(new RowPillFocus(this))
{
    connect(m_fade, &HoverFade::changed, this, &HiddenFriendRow::followFade);
    connect(m_pillFocus, &RowPillFocus::focusChanged, this, &HiddenFriendRow::updateReveal);
    setFixedHeight(FriendsListLook::rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setPlainToolTip(m_pill, unhideTooltip);
    m_pill->resize(m_pill->sizeHint());
    m_pill->hide();
    m_pillFocus->setPill(m_pill);
    connect(m_pill, &QAbstractButton::clicked, this, &HiddenFriendRow::unhide);
    // Gives m_friend an id that is meant to differ from `shown`'s, so that apply below gets past
    // its early return and sets the accessible names.
    m_friend.id = QStringLiteral("\n");
    apply(shown);
    adoptAccessible(this);
}

void HiddenFriendRow::unhide()
{
    Q_EMIT unhideRequested();
}

QString HiddenFriendRow::unhideActionName() const
{
    return m_friend.name + QStringLiteral(" 다시 보기");
}

QList<QWidget*> HiddenFriendRow::accessibleParts() const
{
    return {m_pill};
}

void HiddenFriendRow::doAccessibleAction(const QString& name)
{
    if (name == unhideActionName())
        unhide();
}

void HiddenFriendRow::apply(const Friend& shown)
{
    if (shown == m_friend)
        return;
    // Only the pet's kind and decoration shape the cached image, so a change of name keeps it; a
    // null image makes paintEvent draw it again.
    if (shown.petKind != m_friend.petKind || shown.decoration != m_friend.decoration)
        m_pet = QImage();
    m_friend = shown;
    setAccessibleName(QStringLiteral("숨긴 친구 ") + m_friend.name);
    m_pill->setAccessibleName(unhideActionName());
    update();
}

void HiddenFriendRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    updateReveal();
}

double HiddenFriendRow::hoverStrength() const
{
    return m_fade->value();
}

void HiddenFriendRow::updateReveal()
{
    // The pill fades in while the pointer is over the row or the pill holds the focus, and it
    // fades out only once both are gone.
    m_fade->setOn(m_hovering || m_pillFocus->isFocused());
}

void HiddenFriendRow::followFade()
{
    const double strength = m_fade->value();
    m_pill->setOpacity(strength);
    // While fading out (off, but strength still above 0) the pill stays visible. It is hidden only
    // once the fade reaches 0.
    m_pill->setVisible(m_fade->isOn() || strength > 0);
}

QRect HiddenFriendRow::petRect() const
{
    const int side = PixelLayer::frameSide(FriendRow::petScale);
    return {FriendRow::horizontalPadding, (height() - side) / 2, side, side};
}

QString HiddenFriendRow::shownName() const
{
    const int left = petRect().right() + 1 + FriendRow::petSpacing;
    // While the fade is on, the name stops one petSpacing before the pill, even as the pill is
    // still fading in. Otherwise it runs to the row's padding.
    const int right
        = m_fade->isOn() ? m_pill->x() - FriendRow::petSpacing : width() - FriendRow::horizontalPadding;
    return QFontMetrics(Font::mulmaru()).elidedText(m_friend.name, Qt::ElideRight, right - left);
}

void HiddenFriendRow::placePill()
{
    // Sets the pill at the right inside the row's padding and centres it vertically. resizeEvent
    // calls this, so the pill follows any change of width.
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

void HiddenFriendRow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        unhide();
        return;
    default:
        // Other keys, Tab among them, go to QWidget, so focus moves on as usual.
        QWidget::keyPressEvent(event);
    }
}

void HiddenFriendRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (const double strength = m_fade->value(); strength > 0) {
        painter.setOpacity(strength);
        FriendRow::paintHoverGround(painter, rect(), this);
        painter.setOpacity(1.0);
    }
    const qreal ratio = devicePixelRatioF();
    // The image is built again when apply cleared it or when the row moves to a screen with
    // another pixel ratio.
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
    painter.setPen(Palette::caption().current(this));
    // The text rect runs to the row's edge, but shownName has already elided the name to the
    // narrower room, so it never runs under the pill.
    painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, shownName());
}

} // namespace kerplin
