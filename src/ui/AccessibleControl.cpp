#include "AccessibleControl.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace kerplin {

namespace {

class ControlAccessible final : public QAccessibleWidget
{
public:
    ControlAccessible(QWidget* widget, AccessibleControl* control)
        : QAccessibleWidget(widget, control->accessibleRole())
    { }

    QAccessible::Role role() const override
    {
        const AccessibleControl* c = control();
        return c ? c->accessibleRole() : QAccessibleWidget::role();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (const AccessibleControl* c = control())
            c->addAccessibleState(state);
        return state;
    }

    // One element: the children are spoken for by the element's name and description.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        const AccessibleControl* c = control();
        if (c && widget()->isEnabled())
            names = c->accessibleActionNames() + names;
        return names;
    }
    void doAction(const QString& name) override
    {
        AccessibleControl* c = control();
        if (c && widget()->isEnabled() && c->accessibleActionNames().contains(name))
            c->doAccessibleAction(name);
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Looked up each time: while the widget is being destroyed it is no longer a control.
    AccessibleControl* control() const { return dynamic_cast<AccessibleControl*>(widget()); }
};

QAccessibleInterface* controlFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (auto* control = dynamic_cast<AccessibleControl*>(widget))
        return new ControlAccessible(widget, control);
    return nullptr;
}

// Installed as the program loads, before any widget exists. A query made before the factory
// is there (accessibility on from the start asks as soon as widgets announce themselves) caches
// Qt's stock interface, and the control would keep it. Qt's own widget factory, installed with
// the application object, is asked first, but it does not know the controls' own class names.
[[maybe_unused]] const bool factoryInstalled = (QAccessible::installFactory(controlFactory), true);

} // namespace

void AccessibleControl::adoptAccessible(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<ControlAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace kerplin
