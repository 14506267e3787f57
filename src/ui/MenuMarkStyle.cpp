#include "MenuMarkStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace kerplin {

namespace {
bool isMarkedChoice(const QStyleOptionMenuItem& item)
{
    return item.checkType != QStyleOptionMenuItem::NotCheckable && !item.icon.isNull()
        && item.menuItemType == QStyleOptionMenuItem::Normal;
}
} // namespace

MenuMarkStyle::MenuMarkStyle()
    : QProxyStyle(QApplication::style()->name())
{ }

QRectF MenuMarkStyle::markRect(const QRect& item, Qt::LayoutDirection direction)
{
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
    if (!shown.state.testFlag(State_Enabled) && shown.menuItemType == QStyleOptionMenuItem::Normal) {
        for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            shown.palette.setColor(QPalette::Disabled, role, shown.palette.color(QPalette::Active, role));
    }
    const bool marked = isMarkedChoice(shown) && shown.checked;
    if (marked) {
        shown.checked = false;
        shown.state.setFlag(State_On, false);
    }
    QProxyStyle::drawControl(element, &shown, painter, widget);
    if (!marked)
        return;
    const bool selected = shown.state.testFlag(State_Selected);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(
        shown.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawEllipse(markRect(shown.rect, shown.direction));
    painter->restore();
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
    if (type == CT_MenuItem && item && isMarkedChoice(*item))
        result.rwidth() += markRoom;
    return result;
}

} // namespace kerplin
