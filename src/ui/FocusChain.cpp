#include "FocusChain.h"

#include "ui/FocusRingShape.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <numeric>

namespace kerplin {

namespace {

bool takesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled()
        && !widget->focusProxy() && !widget->size().isEmpty();
}

constexpr char heldProperty[] = "kerplinFocusHeld";

// Marks a control that turned itself off while it had the focus and kept it, until it is on
// again or the focus leaves it: the next move from it is the user's Tab, which goes on.
class Hold final : public QObject
{
public:
    explicit Hold(QWidget* control)
        : QObject(control)
    {
        control->setProperty(heldProperty, true);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = static_cast<QWidget*>(watched);
        // A menu or another window taking the keyboard for a while leaves the focus with it.
        const auto movedOn = [event] {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        };
        if ((event->type() == QEvent::EnabledChange && control->isEnabled())
            || (event->type() == QEvent::FocusOut && movedOn())) {
            control->setProperty(heldProperty, QVariant());
            deleteLater();
            control->removeEventFilter(this);
        }
        return false;
    }
};

// A control, a list, or a control holding others, where it stands.
struct Entry
{
    QRectF box;
    QWidget* control = nullptr;
    QList<Entry> inside;
};

void order(QList<Entry>& entries);

// The controls shown inside `container`, placed in the frame of `origin`. Plain containers add
// nothing of their own: their controls line up with their neighbours'. `leaving`, a control
// that has just been turned off or hidden, counts where it stood; nothing else hidden does
// (`hidden`: `container` is out of sight).
void collect(
    const QWidget* container, const QWidget* origin, const QWidget* leaving, bool hidden, QList<Entry>& out)
{
    for (QObject* object : container->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->isWindow())
            continue;
        const bool towardLeaving = leaving && (widget == leaving || widget->isAncestorOf(leaving));
        const bool unseen = hidden || widget->isHidden();
        if (unseen && !towardLeaving)
            continue;
        const bool control = widget == leaving || (!unseen && takesTab(widget));
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        if (!area && !control) {
            collect(widget, origin, leaving, unseen, out);
            continue;
        }
        Entry entry;
        // Where its shape is drawn, not the room around it (a pet's square, not the room its
        // particles spill into).
        const double inset = FocusRingShape::inset(widget);
        entry.box
            = QRectF(widget->mapTo(origin, QPoint()), widget->size()).adjusted(inset, inset, -inset, -inset);
        if (control)
            entry.control = widget;
        // A list keeps its own order, however far it is scrolled.
        if (area)
            collect(area->viewport(), area->viewport(), leaving, unseen, entry.inside);
        else
            collect(widget, origin, leaving, unseen, entry.inside);
        order(entry.inside);
        out.append(std::move(entry));
    }
}

void order(QList<Entry>& entries)
{
    QList<QRectF> boxes;
    boxes.reserve(entries.size());
    for (const Entry& entry : entries)
        boxes.append(entry.box);
    QList<Entry> ordered;
    ordered.reserve(entries.size());
    for (int index : FocusChain::readingOrder(boxes))
        ordered.append(std::move(entries[index]));
    entries = std::move(ordered);
}

void flatten(const QList<Entry>& entries, QList<QWidget*>& out)
{
    for (const Entry& entry : entries) {
        if (entry.control)
            out.append(entry.control);
        flatten(entry.inside, out);
    }
}

QList<QWidget*> chainOf(const QWidget* scope, const QWidget* leaving)
{
    QList<Entry> entries;
    collect(scope, scope, leaving, false, entries);
    order(entries);
    QList<QWidget*> chain;
    flatten(entries, chain);
    return chain;
}

} // namespace

QList<QWidget*> FocusChain::of(const QWidget* scope)
{
    return scope ? chainOf(scope, nullptr) : QList<QWidget*>();
}

QWidget* FocusChain::first(const QWidget* scope)
{
    const QList<QWidget*> chain = of(scope);
    return chain.isEmpty() ? nullptr : chain.first();
}

bool FocusChain::move(const QWidget* scope, bool next)
{
    if (!scope || !scope->isVisible())
        return false;
    // Without the keyboard's focus (a window activated again does not give it back to a control
    // that is off), the control the window last had counts.
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        focused = scope->window()->focusWidget();
    const bool inScope = focused && scope->isAncestorOf(focused);
    // A control turned off by its own press (a button cooling down, a field saving) keeps the
    // focus, shown as unavailable: Qt would hand it on as Tab does, and the next Space or Return
    // would press a control the user never aimed at. A disabled control has the focus only this
    // way, so the first move from it is Qt's; the next is the user's Tab and goes on.
    if (inScope && focused->isVisible() && !focused->isEnabled()
        && !focused->property(heldProperty).toBool()) {
        new Hold(focused);
        return true;
    }
    // A control turned off or hidden counts where it stood.
    QWidget* leaving = inScope && (!focused->isVisible() || !focused->isEnabled()) ? focused : nullptr;
    const QList<QWidget*> chain = chainOf(scope, leaving);
    // The focus may sit inside a control (a field's own parts): count from that control.
    qsizetype at = -1;
    for (QWidget* w = focused; w && at < 0 && w != scope; w = w->parentWidget())
        at = chain.indexOf(w);
    const qsizetype count = chain.size();
    if (count == 0 || (leaving && count == 1))
        return false;
    qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    // A control that went out of sight hands the focus on where it stood, never back round to the
    // page's first control.
    if (leaving && !leaving->isVisible() && next && target < at)
        target = at - 1;
    QWidget* control = chain.at(target);
    control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    scrollTo(control, scope);
    return true;
}

void FocusChain::scrollTo(QWidget* control, const QWidget* scope)
{
    for (QWidget* w = control->parentWidget(); w && w != scope; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w);
            area && area->widget() && area->widget()->isAncestorOf(control))
            area->ensureWidgetVisible(control, 0, FocusRingShape::reach + FocusRingShape::clearance);
    }
}

QList<int> FocusChain::readingOrder(const QList<QRectF>& boxes)
{
    QList<int> left(boxes.size());
    std::iota(left.begin(), left.end(), 0);
    std::stable_sort(left.begin(), left.end(), [&boxes](int a, int b) {
        const QRectF& x = boxes.at(a);
        const QRectF& y = boxes.at(b);
        return x.top() != y.top() ? x.top() < y.top() : x.left() < y.left();
    });
    const auto within = [](double y, const QRectF& box) { return y >= box.top() && y <= box.bottom(); };
    QList<int> result;
    result.reserve(boxes.size());
    while (!left.isEmpty()) {
        // A line: the topmost box left and those level with it, each one's middle within the
        // other's height (a badge on a picture's corner, or a link beside its top, is not).
        QList<int> line {left.takeFirst()};
        const QRectF head = boxes.at(line.first());
        for (auto it = left.begin(); it != left.end();) {
            const QRectF& box = boxes.at(*it);
            if (within(box.center().y(), head) && within(head.center().y(), box)) {
                line.append(*it);
                it = left.erase(it);
            } else {
                ++it;
            }
        }
        std::stable_sort(line.begin(), line.end(),
            [&boxes](int a, int b) { return boxes.at(a).left() < boxes.at(b).left(); });
        result.append(line);
    }
    return result;
}

} // namespace kerplin
