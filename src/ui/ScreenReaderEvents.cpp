#include "ui/ScreenReaderEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QVariantMap>
#include <QWidget>

namespace kerplin {

namespace {

// The connection Qt's bridge opens to the accessibility bus, under this name; an event must come
// from it to belong to the program's own objects, whose paths the bridge makes from their ids.
const QString busName = QStringLiteral("a11y");
const QString objectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

QAccessible::UpdateHandler qtHandler = nullptr;

// The text last sent for each object and kind, so that a change to the same text sends nothing.
QHash<QPair<QAccessible::Id, int>, QString>& sent()
{
    static QHash<QPair<QAccessible::Id, int>, QString> texts;
    return texts;
}

void sendObjectEvent(QAccessibleInterface* iface, const QString& member, const QString& detail, int detail1,
    const QVariant& data)
{
    QDBusConnection bus(busName);
    if (!bus.isConnected())
        return;
    QDBusMessage signal
        = QDBusMessage::createSignal(objectPathPrefix + QString::number(QAccessible::uniqueId(iface)),
            QStringLiteral("org.a11y.atspi.Event.Object"), member);
    signal << detail << detail1 << 0 << QVariant::fromValue(QDBusVariant(data)) << QVariantMap();
    bus.send(signal);
}

void sendTextChange(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface || !iface->isValid())
        return;
    const bool name = event->type() == QAccessible::NameChanged;
    const QString text = iface->text(name ? QAccessible::Name : QAccessible::Description);
    const auto key = qMakePair(QAccessible::uniqueId(iface), int(event->type()));
    const auto last = sent().constFind(key);
    if (last != sent().constEnd() && *last == text)
        return;
    sent().insert(key, text);
    sendObjectEvent(iface, QStringLiteral("PropertyChange"),
        name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description"), 0, text);
}

// The bridge passes an expanded or collapsed group over in silence.
void sendExpandedChange(QAccessibleEvent* event)
{
    const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    if (!changed.expanded && !changed.collapsed)
        return;
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface || !iface->isValid())
        return;
    // Both: a screen reader keeps the states it was told, and says "collapsed" while that one
    // stays set. The expanded one, which it speaks, last.
    const bool expanded = iface->state().expanded;
    sendObjectEvent(iface, QStringLiteral("StateChanged"), QStringLiteral("collapsed"), expanded ? 0 : 1, 0);
    sendObjectEvent(iface, QStringLiteral("StateChanged"), QStringLiteral("expanded"), expanded ? 1 : 0, 0);
}

// A widget's focus event sent after the widget already handed the focus on.
bool isStaleFocus(const QAccessibleEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(event->object());
    const QWidget* focused = QApplication::focusWidget();
    return widget && event->child() < 0 && focused && focused != widget && !widget->isWindow()
        && widget->window() == focused->window();
}

// What the control is called as it takes the focus is what a screen reader says then: setting
// the same again is no change.
void rememberTexts(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface || !iface->isValid())
        return;
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    sent().insert(qMakePair(id, int(QAccessible::NameChanged)), iface->text(QAccessible::Name));
    sent().insert(qMakePair(id, int(QAccessible::DescriptionChanged)), iface->text(QAccessible::Description));
}

void handle(QAccessibleEvent* event);

// Qt's own handling: the bridge, reached by updateAccessibility while no handler is installed.
void forward(QAccessibleEvent* event)
{
    if (qtHandler) {
        qtHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(handle);
}

void handle(QAccessibleEvent* event)
{
    switch (event->type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
        if (QAccessible::isActive())
            sendTextChange(event);
        return;
    case QAccessible::Focus:
        if (isStaleFocus(event))
            return;
        rememberTexts(event);
        break;
    case QAccessible::StateChanged:
        if (QAccessible::isActive())
            sendExpandedChange(event);
        break;
    case QAccessible::ObjectDestroyed: {
        const QAccessible::Id id = event->uniqueId();
        sent().remove(qMakePair(id, int(QAccessible::NameChanged)));
        sent().remove(qMakePair(id, int(QAccessible::DescriptionChanged)));
        break;
    }
    default:
        break;
    }
    forward(event);
}

} // namespace

void ScreenReaderEvents::install()
{
    static const bool installed = [] {
        qtHandler = QAccessible::installUpdateHandler(handle);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace kerplin
