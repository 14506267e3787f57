#include "WindowToolTips.h"

#include "ui/ToolTipColours.h"
#include "ui/ToolTipPlacement.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

namespace kerplin {

WindowToolTips* WindowToolTips::install(QWidget* window)
{
    if (auto* existing = window->findChild<WindowToolTips*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowToolTips(window);
}

WindowToolTips::WindowToolTips(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // Tooltip events go to the control under the pointer and climb to its parents: only the
    // application sees them all.
    qApp->installEventFilter(this);
}

QLabel* WindowToolTips::shownTip()
{
    if (!QToolTip::isVisible())
        return nullptr;
    // Qt's one tooltip window: a label of its own.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel*>(widget);
    }
    return nullptr;
}

bool WindowToolTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || m_delivering || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    if (!m_window || receiver->window() != m_window)
        return false;
    // Delivered here as Qt would, then the tip it showed (by the control's tooltip or by the
    // widget's own handler) is moved in before it is drawn.
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint pointer = help->globalPos();
    QPointer<QWidget> target = receiver;
    // Qt keeps one palette for every tooltip: it takes this window's colours before each tip.
    ToolTipColours::takeFrom(receiver);
    m_delivering = true;
    QCoreApplication::sendEvent(receiver, event);
    m_delivering = false;
    if (target)
        keepInside(target, pointer);
    return true;
}

void WindowToolTips::keepInside(QWidget* receiver, QPoint pointer)
{
    QLabel* tip = shownTip();
    if (!tip || !m_window)
        return;
    const QRect area(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
    const int widest = area.width() - 2 * ToolTipPlacement::margin;
    if (tip->width() > widest && widest > 0) {
        tip->setWordWrap(true);
        tip->resize(widest, tip->heightForWidth(widest));
    }
    // The control whose tip it is: the nearest one that has one, as Qt looks for it.
    QWidget* control = receiver;
    while (control != m_window && control->toolTip().isEmpty() && control->parentWidget())
        control = control->parentWidget();
    if (control->toolTip().isEmpty())
        control = receiver;
    const QRect controlRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    tip->move(ToolTipPlacement::topLeft(tip->size(), pointer, controlRect, area));
}

} // namespace kerplin
