/*
 * Maps between a chosen list of child widgets and their accessible interfaces, giving null or -1
 * for an index out of range, a null child or a non-widget object.
 */
#include "ListedChildren.h"

#include <QAccessible>
#include <QWidget>

namespace kerplin {

QAccessibleInterface* ListedChildren::at(const QList<QWidget*>& list, int index)
{
    if (index < 0 || index >= list.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(list.at(index));
}

int ListedChildren::indexOf(const QList<QWidget*>& list, const QAccessibleInterface* child)
{
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(list.indexOf(static_cast<QWidget*>(child->object())));
}

} // namespace kerplin
