#include "FocusHandOver.h"

#include "ui/FocusChain.h"

#include <QAccessible>
#include <QVariant>
#include <QWidget>

namespace kerplin {

namespace {
constexpr char returnKeyProperty[] = "kerplinFocusReturnKey";

bool canTake(const QWidget* target)
{
    return target && target->isVisible() && target->isEnabled() && target->focusPolicy() != Qt::NoFocus;
}

// What a screen reader calls `control`.
QString nameOf(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : control->accessibleName();
}
} // namespace

void FocusHandOver::replace(const QList<QWidget*>& leaving, const QList<QWidget*>& arriving, QWidget* target)
{
    bool held = false;
    for (const QWidget* widget : leaving)
        held = held || (widget && widget->isVisible() && holds(widget));
    for (QWidget* widget : arriving) {
        if (widget)
            widget->show();
    }
    if (held)
        give(target);
    for (QWidget* widget : leaving) {
        if (widget)
            widget->hide();
    }
}

bool FocusHandOver::holds(const QWidget* widget)
{
    const QWidget* focused = widget ? widget->window()->focusWidget() : nullptr;
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

bool FocusHandOver::give(QWidget* target)
{
    if (!canTake(target))
        return false;
    target->setFocus(Qt::OtherFocusReason);
    FocusChain::scrollTo(target, target->window());
    return true;
}

void FocusHandOver::setReturnKey(QWidget* control, const QString& key)
{
    control->setProperty(returnKeyProperty, key);
}

QString FocusHandOver::returnKeyIn(const QWidget* page)
{
    const QWidget* focused = page ? page->window()->focusWidget() : nullptr;
    if (!focused || !page->isAncestorOf(focused))
        return {};
    for (const QWidget* w = focused; w && w != page; w = w->parentWidget()) {
        const QString key = w->property(returnKeyProperty).toString();
        if (!key.isEmpty())
            return key;
    }
    return {};
}

QWidget* FocusHandOver::withReturnKey(const QWidget* page, const QString& key)
{
    if (!page || key.isEmpty())
        return nullptr;
    for (QWidget* control : page->findChildren<QWidget*>()) {
        if (control->property(returnKeyProperty).toString() == key && canTake(control))
            return control;
    }
    return nullptr;
}

FocusHandOver::Spot FocusHandOver::spotIn(const QWidget* page)
{
    QWidget* focused = page ? page->window()->focusWidget() : nullptr;
    if (!focused || !page->isAncestorOf(focused))
        return {};
    return {returnKeyIn(page), nameOf(focused), int(FocusChain::of(page).indexOf(focused))};
}

QWidget* FocusHandOver::atSpot(const QWidget* page, const Spot& spot)
{
    if (!page || spot.isEmpty())
        return nullptr;
    if (QWidget* keyed = withReturnKey(page, spot.key))
        return keyed;
    const QList<QWidget*> chain = FocusChain::of(page);
    if (!spot.name.isEmpty()) {
        for (QWidget* control : chain) {
            if (nameOf(control) == spot.name)
                return control;
        }
    }
    return spot.position >= 0 && spot.position < chain.size() ? chain[spot.position] : nullptr;
}

} // namespace kerplin
