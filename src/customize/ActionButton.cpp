/*
 * Paints a rounded button in the pixel font, in one of two forms, and repaints when the form
 * changes. The strong form is filled with ink and lettered in the background colour; the quiet
 * form uses the surface colour, a one-pixel line and ink lettering.
 */
#include "customize/ActionButton.h"

#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>

namespace kerplin {

ActionButton::ActionButton(const QString& title, Form form, QWidget* parent)
    : QAbstractButton(parent)
    , m_form(form)
{
    setText(title);
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ActionButton::setForm(Form form)
{
    m_form = form;
    // The form is read only while painting, so a repaint is needed to show the change.
    update();
}

void ActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half-pixel insets put the one-pixel outline on pixel centres, so it is not clipped at the
    // widget's edges.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_form == Form::strong) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink().current());
    } else {
        painter.setPen(QPen(Palette::line().current(), 1));
        painter.setBrush(Palette::surface().current());
    }
    painter.drawRoundedRect(frame, radius, radius);
    painter.setFont(Font::mulmaru());
    painter.setPen((m_form == Form::strong ? Palette::background() : Palette::ink()).current());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kerplin
