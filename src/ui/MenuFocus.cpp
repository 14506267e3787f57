#include "MenuFocus.h"

#include "ui/MenuAccessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace kerplin {

namespace {

constexpr char pointerProperty[] = "kerplinPressedByPointer";

// Marks its widget as pressed by a pointer for as long as the pointer's press or release is being
// handled: a menu opened on the press or the click that follows knows where it came from. A
// key, or assistive technology pressing the control, leaves no mark.
class PointerWatch final : public QObject
{
public:
    explicit PointerWatch(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (!watched->property(pointerProperty).toBool()) {
                watched->setProperty(pointerProperty, true);
                QPointer<QObject> marked(watched);
                QTimer::singleShot(0, this, [marked] {
                    if (marked)
                        marked->setProperty(pointerProperty, false);
                });
            }
            break;
        default:
            break;
        }
        return false;
    }
};

QString nameOf(QWidget* widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget))
        return accessible->text(QAccessible::Name);
    return {};
}

QAction* firstChoice(const QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            return action;
    }
    return nullptr;
}

} // namespace

void MenuFocus::returnTo(QMenu& menu, QWidget* opener)
{
    QPointer<QWidget> control(opener);
    QObject::connect(&menu, &QMenu::aboutToHide, opener, [control] {
        // Where Qt has put the focus back as the menu hides: the window's control before it opened.
        const QPointer<QWidget> restored(QApplication::focusWidget());
        // Once the menu is gone, and once the chosen item has done its part.
        QTimer::singleShot(0, control, [control, restored] {
            if (!control || !control->isVisible())
                return;
            const QWidget* focused = QApplication::focusWidget();
            // The chosen item moved the focus on itself (a page it opened): the focus stays there,
            // and goes through no control on the way.
            if (focused && focused != control && focused != restored)
                return;
            if (focused != control) {
                control->setFocus(Qt::PopupFocusReason);
                return;
            }
            // Qt gave the focus back quietly, as if it had never left, but a screen reader was
            // at the menu's item: it hears where it is again.
            QAccessibleEvent back(control.data(), QAccessible::Focus);
            QAccessible::updateAccessibility(&back);
        });
    });
}

void MenuFocus::watchOpener(QWidget* opener)
{
    // By its type: PointerWatch has no meta-object of its own, and findChild would take any child.
    const QObjectList& children = opener->children();
    if (std::none_of(children.begin(), children.end(),
            [](const QObject* child) { return dynamic_cast<const PointerWatch*>(child); }))
        new PointerWatch(opener);
}

void MenuFocus::popup(QMenu& menu, QWidget* opener, const QPoint& at)
{
    popup(menu, opener, at, opener->property(pointerProperty).toBool());
}

void MenuFocus::popup(QMenu& menu, QWidget* opener, const QPoint& at, bool byPointer)
{
    menu.setAccessibleName(nameOf(opener));
    MenuAccessible::adopt(menu, opener);
    menu.popup(at);
    if (!byPointer) {
        if (QAction* first = firstChoice(menu))
            menu.setActiveAction(first);
    }
}

} // namespace kerplin
