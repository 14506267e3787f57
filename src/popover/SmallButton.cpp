/*
 * Draws a fixed-size, rounded, bordered button sized to its title, and blocks activation while it
 * confirms. Confirming is enforced in two places: hitButton refuses presses from the pointer and
 * keyPressEvent swallows Space and Select, while setConfirming lifts any press already held down.
 * The size follows the title: setTitle asks for new geometry, and sizeHint measures the text in
 * the button's font.
 */
#include "SmallButton.h"

#include "ui/Font.h"
#include "ui/Palette.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kerplin {

SmallButton::SmallButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(Font::chosunSmall());
    setFocusPolicy(Qt::TabFocus);
    setProperty("kerplinFocusRadius", radius);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTitle(title);
}

void SmallButton::setTitle(const QString& title)
{
    // An unchanged title returns early, skipping the geometry request and the repaint.
    if (title == text())
        return;
    setText(title);
    setAccessibleName(title);
    updateGeometry();
    update();
}

void SmallButton::setConfirming(bool confirming)
{
    m_confirming = confirming;
    // Entering confirmation lifts a press already under way, so the button no longer shows as held
    // down.
    if (confirming)
        setDown(false);
}

bool SmallButton::hitButton(const QPoint& pos) const
{
    // Refusing the hit makes the whole rectangle ignore presses while confirming; otherwise any
    // point inside the rectangle counts.
    return !m_confirming && QAbstractButton::hitButton(pos);
}

void SmallButton::keyPressEvent(QKeyEvent* event)
{
    // Space and Select would press the button; they are accepted here so they neither press it nor
    // travel on to a parent.
    if (m_confirming && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)) {
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QSize SmallButton::sizeHint() const
{
    // The advance is rounded up so the text never loses a pixel: for an advance of 50.2, the width
    // is 51 + 2 × 12 = 75 and the height is 28.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    return {textWidth + 2 * horizontalPadding, height};
}

void SmallButton::changeEvent(QEvent* event)
{
    // The opacity depends on isEnabled, so a change of enabled state needs a repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void SmallButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled button draws everything at 0.45; a confirming one stays at full strength.
    painter.setOpacity(opacity());
    // The half-pixel inset puts the 1-pixel border inside the widget instead of straddling its
    // edge.
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(edge, radius, radius);
    painter.fillPath(shape, Palette::surface().current());
    painter.setPen(QPen(Palette::line().current(), 1));
    painter.drawPath(shape);
    // The page's text colour, which the popover hands down.
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kerplin
