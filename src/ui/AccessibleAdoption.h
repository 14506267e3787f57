#pragma once

#include <QAccessible>
#include <QWidget>

namespace kerplin {

// Lets a widget's own accessible interface (`Own`) take over from the one Qt made and cached for
// it before the widget's factory could answer: with accessibility on from the start, Qt asks as
// soon as widgets announce themselves, and the widget would keep Qt's stock interface. The next
// query makes the widget's own. Nothing while accessibility is off.
template <typename Own>
void adoptAccessible(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<Own*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace kerplin
