/*
 * Paints a small person-with-plus symbol and the invite text inside one button. sizeHint()
 * measures the same symbol, gap and text, so the whole label takes clicks.
 */
#include "FriendsInviteButton.h"

#include "friends/FriendsListLook.h"
#include "friends/views/PlainToolTip.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace kerplin {

FriendsInviteButton::FriendsInviteButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // The font set here is the one both sizeHint() and paintEvent() measure and draw with.
    setFont(Font::chosunSmall());
    setPlainToolTip(this, FriendsListLook::inviteTooltip);
    setAccessibleName(FriendsListLook::inviteTooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize FriendsInviteButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // For example, text 20 wide gives 11 + 4 + 20 = 35; the height is the larger of 11 and the
    // font's line height.
    return {symbolSize + spacing + metrics.horizontalAdvance(FriendsListLook::inviteText),
        std::max(symbolSize, metrics.height())};
}

void FriendsInviteButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = Palette::subtext().current(this);
    // A head and shoulders, with a plus at the lower right.
    const QRectF symbol(0, (height() - symbolSize) / 2.0, symbolSize, symbolSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(symbol.left() + 1.5, symbol.top(), 4.5, 4.5));
    QPainterPath shoulders;
    shoulders.moveTo(symbol.left(), symbol.bottom());
    shoulders.cubicTo(symbol.left(), symbol.top() + 5.5, symbol.left() + 7.5, symbol.top() + 5.5,
        symbol.left() + 7.5, symbol.bottom());
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
    painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
    // The plus is centred 2 in from the square's right and 4 down, with arms 2 long each way.
    const QPointF plus(symbol.right() - 2, symbol.top() + 4);
    painter.drawLine(plus - QPointF(2, 0), plus + QPointF(2, 0));
    painter.drawLine(plus - QPointF(0, 2), plus + QPointF(0, 2));
    painter.setPen(color);
    painter.drawText(rect().adjusted(symbolSize + spacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
        FriendsListLook::inviteText);
}

} // namespace kerplin
