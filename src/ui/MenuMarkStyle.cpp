/*
 * Lays this program's menu marks over a proxy of the application's style. drawControl strips an
 * item's own check state before the base style paints it, then draws a dot or a check where
 * markRect puts it. sizeFromContents adds the room that mark needs. pixelMetric and styleHint
 * change the icon size and stop disabled text being etched.
 */
#include "MenuMarkStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>

namespace kerplin {

namespace {
bool isMarked(const QStyleOptionMenuItem& item)
{
    // Separators, submenu entries and other item types never get a mark or its room.
    return item.checkType != QStyleOptionMenuItem::NotCheckable
        && item.menuItemType == QStyleOptionMenuItem::Normal;
}

// A check as wide as the dot, its two strokes meeting a little below the middle.
void paintCheck(QPainter& painter, const QRectF& mark, const QColor& colour)
{
    const double side = mark.width();
    const QPointF centre = mark.center();
    QPainterPath check;
    check.moveTo(centre + QPointF(-side * 0.55, 0));
    check.lineTo(centre + QPointF(-side * 0.15, side * 0.4));
    check.lineTo(centre + QPointF(side * 0.6, -side * 0.5));
    painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}
} // namespace

// The base is a new style made from the application style's name, not the application's style
// object. That constructor takes no parent, so the parent is set afterwards.
MenuMarkStyle::MenuMarkStyle(QObject* parent)
    : QProxyStyle(QApplication::style()->name())
{
    setParent(parent);
}

QRectF MenuMarkStyle::markRect(const QRect& item, Qt::LayoutDirection direction)
{
    // For an item spanning x 0…199, left to right: x = 200 − (22 + 7) / 2 = 185.5. The 7-wide dot
    // then centres at 189, the middle of the last 22 pixels.
    const double x = direction == Qt::RightToLeft ? item.left() + (markRoom - markDiameter) / 2.0
                                                  : item.right() + 1 - (markRoom + markDiameter) / 2.0;
    return QRectF(x, item.center().y() + 0.5 - markDiameter / 2.0, markDiameter, markDiameter);
}

void MenuMarkStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem shown(*item);
    // A disabled normal item is painted with its active text colours, so it reads like the rest.
    // Separators keep their own colours.
    if (!shown.state.testFlag(State_Enabled) && shown.menuItemType == QStyleOptionMenuItem::Normal) {
        for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            shown.palette.setColor(QPalette::Disabled, role, shown.palette.color(QPalette::Active, role));
    }
    const bool marked = isMarked(shown);
    const bool choice = shown.checkType == QStyleOptionMenuItem::Exclusive;
    const bool checked = marked && shown.checked;
    // The style draws no mark of its own: its text keeps the column the mark would have had.
    if (marked) {
        // With no check state left, the base style draws no mark. The width added in
        // sizeFromContents still keeps the text's column.
        shown.checked = false;
        shown.checkType = QStyleOptionMenuItem::NotCheckable;
        shown.state.setFlag(State_On, false);
        shown.state.setFlag(State_Off, false);
    }
    QProxyStyle::drawControl(element, &shown, painter, widget);
    if (!checked)
        return;
    // On the highlighted row the mark takes the highlighted text colour so it shows on the
    // highlight.
    const bool selected = shown.state.testFlag(State_Selected);
    const QColor colour
        = shown.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    const QRectF mark = markRect(shown.rect, shown.direction);
    // Saving the painter keeps the pen, brush and antialiasing from reaching whatever the caller
    // paints next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (choice) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawEllipse(mark);
    } else {
        paintCheck(*painter, mark, colour);
    }
    painter->restore();
}

int MenuMarkStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Returned for every widget using this style, not only for menus.
    if (metric == PM_SmallIconSize)
        return iconSide;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int MenuMarkStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    // Information is written plainly, not etched as a disabled item.
    if (hint == SH_EtchDisabledText)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize MenuMarkStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Every checkable item gets the room, checked or not, so checking one never changes the menu's
    // width.
    if (type == CT_MenuItem && item && isMarked(*item))
        result.rwidth() += markRoom;
    return result;
}

} // namespace kerplin
