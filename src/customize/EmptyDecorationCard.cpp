/*
 * Draws a stage card with a two-line centered message for when the catalog has no decoration, and
 * gives assistive tools the same text as its name.
 */
#include "customize/EmptyDecorationCard.h"

#include "ui/AccessibleElement.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/StageCard.h"

#include <QPainter>

namespace kerplin {

const QString EmptyDecorationCard::text
    = QStringLiteral("지금은 만날 수 있는 장식이 없어요.\n다음 계절에 만나요.");

EmptyDecorationCard::EmptyDecorationCard(QWidget* parent)
    : QWidget(parent)
{
    // Read as text, not as a nameless filler.
    AccessibleElement::setStaticText(this);
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The line break becomes a space so a screen reader reads the message as one sentence.
    setAccessibleName(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void EmptyDecorationCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StageCard::paint(painter, QRectF(rect()), 14, this);
    painter.setFont(Font::chosun());
    painter.setPen(Palette::subtext().current(this));
    painter.drawText(rect(), Qt::AlignCenter, text);
}

} // namespace kerplin
