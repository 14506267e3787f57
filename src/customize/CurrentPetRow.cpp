/*
 * Paints a row that takes no clicks: a stage card background, then a hand-drawn check and the
 * fixed text, both in the caption colour and centred together as one group.
 */
#include "customize/CurrentPetRow.h"

#include "ui/AccessibleElement.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/StageCard.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {
constexpr double radius = 12;
constexpr double spacing = 6;
constexpr double checkWidth = 9; // a bold check at the size of 11-point text
} // namespace

const QString CurrentPetRow::text = QStringLiteral("지금 쓰는 펫이에요");

CurrentPetRow::CurrentPetRow(QWidget* parent)
    : QWidget(parent)
{
    // Read as text, not as a nameless filler.
    AccessibleElement::setStaticText(this);
    // The Fixed vertical policy holds the row at its hint's height of 40 while it stretches
    // sideways.
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One element for assistive technology: the check says nothing of its own.
    setAccessibleName(text);
}

void CurrentPetRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StageCard::paint(painter, QRectF(rect()), radius, this);

    const QColor caption = Palette::caption().current(this);
    const QFontMetricsF metrics(Font::mulmaru());
    const double textWidth = metrics.horizontalAdvance(text);
    // Centres check, gap and text as one run. In a 200-point row with 100 points of text, left is
    // (200 - 9 - 6 - 100) / 2 = 42.5.
    const double left = (width() - checkWidth - spacing - textWidth) / 2;
    const double middle = height() / 2.0;

    QPainterPath check;
    // The stroke dips 3.4 points at 36% of the check's width, then rises to 4 points above the
    // middle.
    check.moveTo(left, middle);
    check.lineTo(left + checkWidth * 0.36, middle + 3.4);
    check.lineTo(left + checkWidth, middle - 4);
    QPen pen(caption, 1.9);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(check);

    painter.setFont(Font::mulmaru());
    painter.setPen(caption);
    // The text box starts after the check and the gap and spans the full height, so vertical
    // centring lines the text up with the check.
    painter.drawText(QRectF(left + checkWidth + spacing, 0, textWidth + 2, height()),
        Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace kerplin
