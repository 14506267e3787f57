#include "AccessibleElement.h"

#include "ui/ListedChildren.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QWidget>

namespace kerplin {

namespace {

constexpr char roleProperty[] = "kerplinAccessibleRole";
constexpr char singleProperty[] = "kerplinAccessibleSingle";
constexpr char decorativeProperty[] = "kerplinAccessibleDecorative";

// Qt's own view of a plain widget, less the decorations inside it, with the role it was given.
class ElementAccessible final : public QAccessibleWidget
{
public:
    explicit ElementAccessible(QWidget* widget)
        : QAccessibleWidget(widget)
    { }

    QAccessible::Role role() const override
    {
        const QVariant role = widget()->property(roleProperty);
        if (role.isValid())
            return QAccessible::Role(role.toInt());
        // A window of its own (the popover panel) reads as a window, not as a filler.
        return widget()->isWindow() ? QAccessible::Window : QAccessibleWidget::role();
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override { return ListedChildren::at(children(), index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return ListedChildren::indexOf(children(), child);
    }

private:
    // As Qt lists a widget's children: not the windows it owns, nor its menus.
    QList<QWidget*> children() const
    {
        QList<QWidget*> list;
        if (AccessibleElement::isSingle(widget()))
            return list;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && !qobject_cast<QMenu*>(child)
                && !AccessibleElement::isDecorative(child))
                list.append(child);
        }
        return list;
    }
};

// Every widget Qt would show as a plain widget: the properties above decide the rest.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    return new ElementAccessible(static_cast<QWidget*>(object));
}

// Installed once the application object exists, and so after Qt's own widget factory: the last
// installed is asked first, and both answer for a plain QWidget.
void installFactory()
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

} // namespace

void AccessibleElement::setStaticText(QWidget* widget)
{
    installFactory();
    widget->setProperty(roleProperty, int(QAccessible::StaticText));
}

void AccessibleElement::setSingle(QWidget* widget, QAccessible::Role role)
{
    installFactory();
    widget->setProperty(roleProperty, int(role));
    widget->setProperty(singleProperty, true);
}

void AccessibleElement::setGroup(QWidget* widget)
{
    installFactory();
    widget->setProperty(roleProperty, int(QAccessible::Grouping));
}

void AccessibleElement::setPage(QWidget* widget)
{
    installFactory();
    widget->setProperty(roleProperty, int(QAccessible::PropertyPage));
}

void AccessibleElement::setDecorative(QWidget* widget)
{
    installFactory();
    widget->setProperty(decorativeProperty, true);
}

bool AccessibleElement::isStaticText(const QWidget* widget)
{
    return widget && widget->property(roleProperty).toInt() == int(QAccessible::StaticText);
}

bool AccessibleElement::isDecorative(const QWidget* widget)
{
    return widget && widget->property(decorativeProperty).toBool();
}

bool AccessibleElement::isSingle(const QWidget* widget)
{
    return widget && widget->property(singleProperty).toBool();
}

} // namespace kerplin
