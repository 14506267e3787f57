#pragma once

#include <QAccessible>
#include <QList>
#include <QStringList>

class QWidget;

namespace kerplin {

// A widget that draws its parts itself and is presented to accessibility as one element: its
// role, its name (a button without an accessible name of its own is named by the title it
// shows), the states it adds to the widget's own (focus, enabled, visibility), and the actions
// it offers by name. Each action must run the same code as the click or key that does the same
// thing, so an assistive tool can never change what is shown without changing what is stored.
// The widget's child widgets are left out: the element speaks for them through its name and
// description, except the parts it lists, which the keyboard reaches on their own (a row's
// pill): they are the element's children, so their focus is announced where they are.
class AccessibleControl
{
public:
    virtual ~AccessibleControl() = default;

    virtual QAccessible::Role accessibleRole() const = 0;
    virtual void addAccessibleState(QAccessible::State& state) const { Q_UNUSED(state); }
    // Asked only while the control is available (enabled, and not disabled by its own state).
    virtual QStringList accessibleActionNames() const = 0;
    // Only called with one of accessibleActionNames() while the control is available.
    virtual void doAccessibleAction(const QString& name) = 0;
    // Child widgets that are elements of their own, listed while they show.
    virtual QList<QWidget*> accessibleParts() const { return {}; }

protected:
    // Called at the end of each widget's constructor. An interface made for the widget while it
    // was being built (a name set in a constructor is announced at once while accessibility is
    // active) is a plain one: it goes, so the next query makes the control's own.
    static void adoptAccessible(QWidget* widget);
};

} // namespace kerplin
