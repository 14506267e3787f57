#include "ui/ScreenReaderEvents.h"

#include "ui/UiLogging.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QHash>
#include <QSet>
#include <QVariantMap>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace kerplin {

namespace {

// The connection the bridge opens to the accessibility bus; an event must come from it to belong
// to the program's own objects, whose paths the bridge makes from their ids.
QString bridgeName;
const QString objectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

QAccessible::UpdateHandler qtHandler = nullptr;

// The objects whose name changes are no news for now (see QuietName).
QSet<const QObject*>& quietObjects()
{
    static QSet<const QObject*> objects;
    return objects;
}

// The text last sent for each interface and kind, so that a change to the same text sends
// nothing; with the object it was sent for: an interface deleted through
// deleteAccessibleInterface() goes without a word, and Qt hands its id to the next interface it
// makes, maybe another object's.
struct Sent
{
    const QObject* object = nullptr;
    QString text;
};
using SentKey = QPair<QAccessible::Id, int>;

QHash<SentKey, Sent>& sent()
{
    static QHash<SentKey, Sent> texts;
    return texts;
}

bool isCurrent(const SentKey& key, const Sent& entry)
{
    const QAccessibleInterface* now = QAccessible::accessibleInterface(key.first);
    return now && now->object() == entry.object;
}

// Drops what was sent for interfaces that are gone, once the table has doubled since the last
// look: it never grows with the interfaces made and deleted over a long run.
void forgetDeleted()
{
    static qsizetype lookAgainAt = 256;
    if (sent().size() < lookAgainAt)
        return;
    sent().removeIf([](const auto& entry) { return !isCurrent(entry.key(), entry.value()); });
    lookAgainAt = std::max<qsizetype>(256, 2 * sent().size());
}

std::optional<QString> lastSent(QAccessibleInterface* iface, int kind)
{
    const SentKey key(QAccessible::uniqueId(iface), kind);
    const auto found = sent().constFind(key);
    if (found == sent().constEnd() || !isCurrent(key, *found))
        return std::nullopt;
    return found->text;
}

void remember(QAccessibleInterface* iface, int kind, const QString& text)
{
    sent().insert(SentKey(QAccessible::uniqueId(iface), kind), {iface->object(), text});
    forgetDeleted();
}

void warnOnceWithoutBridge()
{
    static bool warned = false;
    if (std::exchange(warned, true))
        return;
    qCWarning(lcAccessibility).noquote()
        << "the accessibility bridge's connection" << bridgeName
        << "was not found: names and descriptions go to screen readers as Qt sends them, which"
           " may not say them";
}

// False when the bridge's connection is not there to send it.
bool sendObjectEvent(QAccessibleInterface* iface, const QString& member, const QString& detail, int detail1,
    const QVariant& data)
{
    QDBusConnection bus(bridgeName);
    if (!bus.isConnected()) {
        warnOnceWithoutBridge();
        return false;
    }
    QDBusMessage signal
        = QDBusMessage::createSignal(objectPathPrefix + QString::number(QAccessible::uniqueId(iface)),
            QStringLiteral("org.a11y.atspi.Event.Object"), member);
    signal << detail << detail1 << 0 << QVariant::fromValue(QDBusVariant(data)) << QVariantMap();
    return bus.send(signal);
}

// False when the bridge's own event must go out instead.
bool sendTextChange(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface || !iface->isValid())
        return true;
    const bool name = event->type() == QAccessible::NameChanged;
    const QString text = iface->text(name ? QAccessible::Name : QAccessible::Description);
    if (lastSent(iface, int(event->type())) == text)
        return true;
    // A change that is no news goes out without its text: a screen reader drops the name it
    // kept and reads the new one when it next needs it, and has nothing to say now.
    const bool quiet = name && quietObjects().contains(event->object());
    if (!sendObjectEvent(iface, QStringLiteral("PropertyChange"),
            name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description"), 0,
            quiet ? QVariant(0) : QVariant(text)))
        return false;
    remember(iface, int(event->type()), text);
    return true;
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
    if (sendObjectEvent(
            iface, QStringLiteral("StateChanged"), QStringLiteral("collapsed"), expanded ? 0 : 1, 0))
        sendObjectEvent(
            iface, QStringLiteral("StateChanged"), QStringLiteral("expanded"), expanded ? 1 : 0, 0);
}

// Whether a window was last told active or not, by window.
QHash<const QObject*, bool>& toldActive()
{
    static QHash<const QObject*, bool> windows;
    return windows;
}

// The bridge also tells of a window's activation as the window system reports it, from the
// window's own activation events: what it told is followed here.
class ActivationWatch final : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if ((type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) && event->spontaneous()
            && watched->isWidgetType())
            toldActive().insert(watched, type == QEvent::WindowActivate);
        return false;
    }
};

// Qt tells again that a window is active as a menu of it opens and closes, and a screen reader
// then names the window over the menu's first item: only a real change of a window's activation
// goes out.
bool isRepeatedActivation(QAccessibleEvent* event)
{
    QAccessible::State onlyActive;
    onlyActive.active = true;
    if (!(static_cast<QAccessibleStateChangeEvent*>(event)->changedStates() == onlyActive))
        return false;
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface || !iface->isValid() || iface->role() != QAccessible::Window)
        return false;
    const bool active = iface->state().active;
    const auto told = toldActive().constFind(event->object());
    if (told != toldActive().constEnd() && *told == active)
        return true;
    toldActive().insert(event->object(), active);
    return false;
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
    remember(iface, int(QAccessible::NameChanged), iface->text(QAccessible::Name));
    remember(iface, int(QAccessible::DescriptionChanged), iface->text(QAccessible::Description));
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
        if (!QAccessible::isActive() || sendTextChange(event))
            return;
        break;
    case QAccessible::Focus:
        if (isStaleFocus(event))
            return;
        rememberTexts(event);
        break;
    case QAccessible::StateChanged:
        if (isRepeatedActivation(event))
            return;
        if (QAccessible::isActive())
            sendExpandedChange(event);
        break;
    case QAccessible::ObjectDestroyed: {
        const QAccessible::Id id = event->uniqueId();
        sent().remove(SentKey(id, int(QAccessible::NameChanged)));
        sent().remove(SentKey(id, int(QAccessible::DescriptionChanged)));
        toldActive().remove(event->object());
        break;
    }
    default:
        break;
    }
    forward(event);
}

} // namespace

void ScreenReaderEvents::install(const QString& bridgeConnection)
{
    static const bool installed = [&] {
        bridgeName = bridgeConnection;
        qtHandler = QAccessible::installUpdateHandler(handle);
        static ActivationWatch activations;
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(&activations);
        return true;
    }();
    Q_UNUSED(installed);
}

qsizetype ScreenReaderEvents::remembered()
{
    return sent().size();
}

ScreenReaderEvents::QuietName::QuietName(const QObject* object)
    : m_object(quietObjects().contains(object) ? nullptr : object)
{
    if (m_object)
        quietObjects().insert(m_object);
}

ScreenReaderEvents::QuietName::~QuietName()
{
    if (m_object)
        quietObjects().remove(m_object);
}

} // namespace kerplin
