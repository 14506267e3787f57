#include "FocusHandOver.h"

#include "ui/FocusChain.h"

#include <QAccessible>
#include <QVariant>
#include <QWidget>

namespace kerplin {

namespace {
constexpr char returnKeyProperty[] = "kerplinFocusReturnKey";
constexpr char standInProperty[] = "kerplinFocusStandIn";
constexpr char neighboursProperty[] = "kerplinFocusNeighbours";
constexpr char landingProperty[] = "kerplinFocusLanding";
// Between a return key and the keys of its neighbours, in what returnKeyIn() hands out.
constexpr QChar separator = u'\n';

// Shown, enabled and accepting some kind of focus.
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

// The control in `page` with `key` that can take the focus, else what stands for it there.
QWidget* takerOf(const QWidget* page, const QString& key, bool standIns = true)
{
    QString standIn;
    for (QWidget* control : page->findChildren<QWidget*>()) {
        if (control->property(returnKeyProperty).toString() != key)
            continue;
        if (canTake(control))
            return control;
        if (standIn.isEmpty())
            standIn = control->property(standInProperty).toString();
    }
    return standIns && !standIn.isEmpty() ? takerOf(page, standIn, false) : nullptr;
}
} // namespace

void FocusHandOver::replace(const QList<QWidget*>& leaving, const QList<QWidget*>& arriving, QWidget* target)
{
    // Checked before anything is shown or hidden, while the leaving widgets still hold the focus.
    bool held = false;
    for (const QWidget* widget : leaving)
        held = held || (widget && widget->isVisible() && holds(widget));
    for (QWidget* widget : arriving) {
        if (widget)
            widget->show();
    }
    // The focus moves while the leaving widgets are still shown, so hiding them leaves Qt nothing
    // to hand on.
    if (held)
        give(target);
    for (QWidget* widget : leaving) {
        if (widget)
            widget->hide();
    }
}

bool FocusHandOver::holds(const QWidget* widget)
{
    // Uses the window's own focus widget, so this also works for a window that is not active.
    const QWidget* focused = widget ? widget->window()->focusWidget() : nullptr;
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

bool FocusHandOver::give(QWidget* target)
{
    if (!canTake(target))
        return false;
    target->setFocus(Qt::OtherFocusReason);
    // Scrolls every scroll area between the target and its window.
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
    // Walks up from the focused widget, so a part inside a keyed control reports that control's
    // key.
    for (const QWidget* w = focused; w && w != page; w = w->parentWidget()) {
        const QString key = w->property(returnKeyProperty).toString();
        if (!key.isEmpty()) {
            const QStringList neighbours = w->property(neighboursProperty).toStringList();
            // For example, key "a" with neighbours "b" and "c" becomes "a\nb\nc".
            return neighbours.isEmpty() ? key : key + separator + neighbours.join(separator);
        }
    }
    return {};
}

QWidget* FocusHandOver::withReturnKey(const QWidget* page, const QString& key)
{
    if (!page)
        return nullptr;
    // The key and its neighbours are tried in order; empty parts are dropped.
    QStringList keys = key.split(separator, Qt::SkipEmptyParts);
    const QString landing = page->window()->property(landingProperty).toString();
    // A live Landing's key is tried before all of them.
    if (!landing.isEmpty())
        keys.prepend(landing);
    for (const QString& each : std::as_const(keys)) {
        if (QWidget* control = takerOf(page, each))
            return control;
    }
    return nullptr;
}

FocusHandOver::Spot FocusHandOver::spotIn(const QWidget* page)
{
    QWidget* focused = page ? page->window()->focusWidget() : nullptr;
    if (!focused || !page->isAncestorOf(focused))
        return {};
    // The position is the control's index in the Tab chain, or -1 when Tab does not reach it.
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

void FocusHandOver::setStandIn(QWidget* control, const QString& key)
{
    control->setProperty(standInProperty, key);
}

void FocusHandOver::setNeighbours(QWidget* control, const QStringList& keys)
{
    // The property is rewritten only when the list differs.
    if (control->property(neighboursProperty).toStringList() != keys)
        control->setProperty(neighboursProperty, keys);
}

FocusHandOver::Landing::Landing(QWidget* anyWidget, const QString& key)
    : m_window(anyWidget->window())
{
    m_window->setProperty(landingProperty, key);
}

FocusHandOver::Landing::~Landing()
{
    // The QPointer is null once the window is gone, so a Landing may outlive its window.
    if (m_window)
        m_window->setProperty(landingProperty, QVariant());
}

} // namespace kerplin
