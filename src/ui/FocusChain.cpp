#include "FocusChain.h"

#include "ui/FocusRing.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollArea>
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

// A control, a list, or a control holding others, where it stands.
struct Entry
{
    QRectF box;
    QWidget* control = nullptr;
    QList<Entry> inside;
};

void order(QList<Entry>& entries);

// The controls shown inside `container`, placed in the frame of `origin`. Plain containers add
// nothing of their own: their controls line up with their neighbours'.
void collect(const QWidget* container, const QWidget* origin, QList<Entry>& out)
{
    for (QObject* object : container->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->isWindow() || widget->isHidden())
            continue;
        const QRectF box(widget->mapTo(origin, QPoint()), widget->size());
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        if (!area && !takesTab(widget)) {
            collect(widget, origin, out);
            continue;
        }
        Entry entry;
        entry.box = box;
        if (takesTab(widget))
            entry.control = widget;
        // A list keeps its own order, however far it is scrolled.
        if (area)
            collect(area->viewport(), area->viewport(), entry.inside);
        else
            collect(widget, origin, entry.inside);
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

} // namespace

QList<QWidget*> FocusChain::of(const QWidget* scope)
{
    QList<QWidget*> chain;
    if (!scope)
        return chain;
    QList<Entry> entries;
    collect(scope, scope, entries);
    order(entries);
    flatten(entries, chain);
    return chain;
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
    const QList<QWidget*> chain = of(scope);
    if (chain.isEmpty())
        return false;
    // The focus may sit inside a control (a field's own parts): count from that control.
    qsizetype at = -1;
    for (QWidget* w = QApplication::focusWidget(); w && at < 0 && w != scope; w = w->parentWidget())
        at = chain.indexOf(w);
    const qsizetype count = chain.size();
    const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget* control = chain.at(target);
    control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget* w = control->parentWidget(); w && w != scope; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w);
            area && area->widget() && area->widget()->isAncestorOf(control))
            area->ensureWidgetVisible(control, 0, 0);
    }
    return true;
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
