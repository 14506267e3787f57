#pragma once

#include <QList>

class QAccessibleInterface;
class QWidget;

namespace kerplin {

// The children an accessible interface of ours lists: a list of child widgets it chose, read
// by index and searched by interface as Qt's child() and indexOfChild() do.
class ListedChildren final
{
public:
    static QAccessibleInterface* at(const QList<QWidget*>& list, int index);
    static int indexOf(const QList<QWidget*>& list, const QAccessibleInterface* child);
};

} // namespace kerplin
