#include "NicknameField.h"

#include "core/Font.h"
#include "core/Palette.h"
#include "popover/NicknameLimit.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QPainter>
#include <QPainterPath>

namespace kerplin {

NicknameField::NicknameField(QWidget* parent)
    : QLineEdit(parent)
{
    setFont(Font::chosun());
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setTextMargins(horizontalPadding, 0, horizontalPadding, 0);
    setFixedSize(fieldWidth, fieldHeight);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    // Any change of the committed text: typed, pasted, or set when the editor opens.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_composing)
            applyLimit();
    });
    applyColors();
}

void NicknameField::inputMethodEvent(QInputMethodEvent* event)
{
    m_composing = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
    if (!m_composing)
        applyLimit();
}

void NicknameField::applyLimit()
{
    const QString current = text();
    const QString kept = NicknameLimit::limited(current);
    if (kept == current)
        return;
    const int cursor = std::min<int>(cursorPosition(), int(kept.size()));
    setText(kept);
    setCursorPosition(cursor);
}

void NicknameField::changeEvent(QEvent* event)
{
    // The popover hands a new ink down at every change of appearance.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QLineEdit::changeEvent(event);
}

void NicknameField::applyColors()
{
    QPalette colors = palette();
    // The rounded surface is drawn here; the line edit's own panel stays clear.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, Palette::ink().current());
    colors.setColor(QPalette::PlaceholderText, Palette::caption().current());
    if (colors != palette())
        setPalette(colors);
}

void NicknameField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The border lies inside the edge.
        const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(edge, radius, radius);
        painter.fillPath(shape, Palette::surface().current());
        painter.setPen(QPen(Palette::line().current(), 1));
        painter.drawPath(shape);
    }
    QLineEdit::paintEvent(event);
}

} // namespace kerplin
