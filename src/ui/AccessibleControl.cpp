#include "AccessibleControl.h"

#include "ui/AccessibleAdoption.h"
#include "ui/AccessibleAvailability.h"
#include "ui/ListedChildren.h"

#include <QAbstractButton>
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

    // Without a name of its own, a button is named by the title it shows, as Qt's own buttons are.
    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) {
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget()))
                text = button->text();
        }
        return text;
    }

    // One element: the children are spoken for by the element's name and description, but for
    // the parts that stand on their own.
    int childCount() const override { return int(parts().size()); }
    QAccessibleInterface* child(int index) const override { return ListedChildren::at(parts(), index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return ListedChildren::indexOf(parts(), child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QWidget* part : parts()) {
            if (QRect(part->mapToGlobal(QPoint(0, 0)), part->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(part);
        }
        return nullptr;
    }

    // An unavailable control, a confirmation in place of a button included, offers nothing.
    QStringList actionNames() const override
    {
        const AccessibleControl* c = control();
        if (!AccessibleAvailability::isAvailable(*this))
            return {};
        QStringList names = QAccessibleWidget::actionNames();
        if (c)
            names = c->accessibleActionNames() + names;
        return names;
    }
    void doAction(const QString& name) override
    {
        AccessibleControl* c = control();
        if (!AccessibleAvailability::isAvailable(*this))
            return;
        if (c && c->accessibleActionNames().contains(name))
            c->doAccessibleAction(name);
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QList<QWidget*> parts() const
    {
        QList<QWidget*> shown;
        if (const AccessibleControl* c = control()) {
            for (QWidget* part : c->accessibleParts()) {
                if (part && part->isVisible())
                    shown.append(part);
            }
        }
        return shown;
    }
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
void installFactory()
{
    QAccessible::installFactory(controlFactory);
}
Q_CONSTRUCTOR_FUNCTION(installFactory)

} // namespace

void AccessibleControl::adoptAccessible(QWidget* widget)
{
    kerplin::adoptAccessible<ControlAccessible>(widget);
}

} // namespace kerplin
