#include "RoundedField.h"

#include "ui/FieldAccessible.h"
#include "ui/FocusRingShape.h"
#include "ui/Font.h"
#include "ui/MenuColours.h"
#include "ui/MenuFocus.h"
#include "ui/Palette.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace kerplin {

RoundedField::RoundedField(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(padding, 0, padding, 0);
    FocusRingShape::setRadius(this, radius);
    applyColors();
    FieldAccessible::adopt(this);
}

void RoundedField::changeEvent(QEvent* event)
{
    // The popover hands a new ink down at every change of appearance.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QLineEdit::changeEvent(event);
}

void RoundedField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    // The line edit tells of Return and lets it go on to the parents.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

void RoundedField::contextMenuEvent(QContextMenuEvent* event)
{
    // A window of its own, which would take the desktop's colours: it takes the panel's, as the
    // panel's other menus do. It goes with the field when the field goes while it is open.
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(Font::chosun());
    MenuColours::follow(*menu);
    MenuFocus::returnTo(*menu, this);
    MenuFocus::popup(*menu, this, event->globalPos(), event->reason() == QContextMenuEvent::Mouse);
}

void RoundedField::applyColors()
{
    QPalette colors = palette();
    // The rounded surface is drawn here; the line edit's own panel stays clear.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, Palette::ink().current(this));
    colors.setColor(QPalette::PlaceholderText, Palette::caption().current(this));
    if (colors != palette())
        setPalette(colors);
}

void RoundedField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The border lies inside the edge.
        const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(edge, radius, radius);
        painter.fillPath(shape, Palette::surface().current(this));
        painter.setPen(QPen(Palette::line().current(this), 1));
        painter.drawPath(shape);
    }
    QLineEdit::paintEvent(event);
}

} // namespace kerplin
