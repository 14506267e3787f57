#include "WindowAppearance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace kerplin {

namespace {
constexpr const char* property = "kerplinAppearance";
} // namespace

void WindowAppearance::set(QWidget* root, Appearance appearance)
{
    const QVariant carried = root->property(property);
    if (carried.isValid() && carried.toInt() == int(appearance))
        return;
    root->setProperty(property, int(appearance));
    // Widgets that keep colours in their palette take them again on a palette change.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        QEvent changed(QEvent::PaletteChange);
        QCoreApplication::sendEvent(widget, &changed);
    }
}

void WindowAppearance::follow(QWidget* root, Published<Appearance>& appearance)
{
    appearance.subscribe(root, [root](Appearance value) { set(root, value); }, {.currentFirst = true});
}

Appearance WindowAppearance::of(const QWidget* widget)
{
    // Up through the parents, past a popup's own window to the widget that opened it.
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        const QVariant carried = at->property(property);
        if (carried.isValid())
            return Appearance(carried.toInt());
    }
    return Appearance::light;
}

} // namespace kerplin
