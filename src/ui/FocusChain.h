#pragma once

#include <QList>
#include <QRectF>

class QWidget;

namespace kerplin {

// The order Tab takes through the controls of a page: the order a reader takes, line by line from
// the top and each line from the left, whatever order the controls were made in (rows that arrive
// later, a badge laid over a picture). A scrolled list counts as one block where it stands; its
// controls follow one another in the list's own order, also those scrolled out of sight, and the
// list scrolls to show the one that takes the focus.
class FocusChain final
{
public:
    // The controls Tab reaches inside `scope`: shown, enabled, taking focus by Tab.
    static QList<QWidget*> of(const QWidget* scope);
    // The first of them, or null.
    static QWidget* first(const QWidget* scope);
    // Gives the focus to the control after (or before) the focused one, from the last back to the
    // first; without a focused control in `scope`, to the first (or last). False when `scope` has
    // no control. A scope's focusNextPrevChild() calls it, which Qt also calls when the focused
    // control turns itself off or away during its own press: then the focus stays where the user
    // was. A control just disabled keeps it, shown as unavailable, until the user moves on; one
    // just hidden hands it to the control after the place where it stood (before it, when it was
    // the last), never back round to the first.
    static bool move(const QWidget* scope, bool next);
    // Scrolls each list between `scope` and `control` to show `control` with the room its focus
    // ring takes above and below it, where the list has that room.
    static void scrollTo(QWidget* control, const QWidget* scope);

    // The reading order of `boxes`: indexes, line by line from the top, each line from the left.
    // Boxes share a line when each one's middle lies within the other's height.
    static QList<int> readingOrder(const QList<QRectF>& boxes);
};

} // namespace kerplin
