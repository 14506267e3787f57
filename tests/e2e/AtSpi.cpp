/*
 * Drives a running application through the AT-SPI accessibility bus, as a screen reader would.
 * Screen-reader support is first turned on through the session bus's accessibility launcher; the
 * launcher then gives the address of the accessibility bus, and the application's bus name on it
 * is found by matching its process id. From there, names, roles, states, actions, values, text and
 * extents of its elements are read with blocking D-Bus calls. waitForApplication must succeed
 * before find, walk, dump and listenForState have an application root to start from. State-change
 * events are gathered by an AtSpiEvents object connected to the application's signals and read
 * back through stateCameOn.
 */
#include "AtSpi.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>

namespace kerplin::test {

// The application's state-change signals on the accessibility bus, as they arrive.
class AtSpiEvents final : public QObject
{
    Q_OBJECT
public:
    // Only messages from this bus name are recorded; it is set to the application's service before
    // the signal is connected.
    QString service;
    // Pairs of a state name and the element that took it on, in arrival order.
    QList<std::pair<QString, AtSpi::Element>> cameOn;

public Q_SLOTS:
    // The first argument is the state name and the second is 1 when the state came on. Messages
    // from other senders, messages with fewer than two arguments and states turning off (0) are
    // dropped: ("focused", 1) is recorded, while ("focused", 0) is ignored.
    void stateChanged(const QDBusMessage& message)
    {
        const QList<QVariant> args = message.arguments();
        if (message.service() != service || args.size() < 2 || args.at(1).toInt() != 1)
            return;
        cameOn.append({args.at(0).toString(), AtSpi::Element {message.service(), message.path()}});
    }
};

namespace {

// The interface that carries an element's name, description, role, state and children.
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
// The object path of an application's root element on its own bus name.
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// The timeout for calls to the application and to the accessibility bus once it is running.
constexpr int callTimeoutMs = 5000;
// A call to the session's accessibility bus launcher may first start it (and its bus): on a
// busy machine that alone takes longer than a call to a running peer.
constexpr int launcherCallTimeoutMs = 20'000;

// AT-SPI's state numbers, in order (AtspiStateType).
const char* const stateNames[] = {"invalid", "active", "armed", "busy", "checked", "collapsed", "defunct",
    "editable", "enabled", "expandable", "expanded", "focusable", "focused", "has-tooltip", "horizontal",
    "iconified", "modal", "multi-line", "multiselectable", "opaque", "pressed", "resizable", "selectable",
    "selected", "sensitive", "showing", "single-line", "stale", "transient", "vertical", "visible",
    "manages-descendants", "indeterminate", "required", "truncated", "animated", "invalid-entry",
    "supports-autocompletion", "selectable-text", "is-default", "visited", "checkable", "has-popup",
    "read-only"};

// Blocking call to the launcher's object on the session bus, with the longer launcher timeout.
QDBusMessage sessionCall(const QString& interface, const QString& method, const QVariantList& args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), interface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, launcherCallTimeoutMs);
}

// Counts only a normal reply with at least one argument, so callers can read arguments().first()
// after this check; errors and empty replies count as failures.
bool isReply(const QDBusMessage& m)
{
    return m.type() == QDBusMessage::ReplyMessage && !m.arguments().isEmpty();
}

} // namespace

// Sets the launcher's ScreenReaderEnabled property, retrying until a normal reply arrives or
// timeoutMs passes.
bool AtSpi::enableScreenReader(int timeoutMs)
{
    // Asked again when the launcher, still starting, did not answer in time.
    return QTest::qWaitFor(
        [] {
            const QDBusMessage reply
                = sessionCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                    {QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"),
                        QVariant::fromValue(QDBusVariant(true))});
            return reply.type() == QDBusMessage::ReplyMessage;
        },
        timeoutMs);
}

// m_bus starts as a connection name that was never opened, so isConnected() is false and
// waitForApplication connects on its first try.
AtSpi::AtSpi(qint64 pid)
    : m_pid(pid)
    , m_bus(QStringLiteral("kerplin-atspi-unconnected"))
{ }

AtSpi::~AtSpi() = default;

// Polls until the process with m_pid is on the accessibility bus and has a showing window, then
// stores its root in m_app.
bool AtSpi::waitForApplication(int timeoutMs)
{
    const auto found = [&] {
        // The bus connection is made once and reused on later polls; a failed GetAddress or
        // connection just makes this poll return false.
        if (!m_bus.isConnected()) {
            const QDBusMessage address
                = sessionCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
            if (!isReply(address))
                return false;
            m_bus = QDBusConnection::connectToBus(
                address.arguments().first().toString(), QStringLiteral("kerplin-atspi"));
            if (!m_bus.isConnected())
                return false;
        }
        // Lists every bus name, so that each can be checked for the wanted process.
        const QDBusMessage names
            = m_bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                             QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                             QStringLiteral("ListNames")),
                QDBus::Block, callTimeoutMs);
        if (!isReply(names))
            return false;
        // Only unique names (starting with ':') are checked; well-known names belong to the same
        // connections.
        for (const QString& service : names.arguments().first().toStringList()) {
            if (!service.startsWith(QLatin1Char(':')))
                continue;
            const QDBusMessage pid = m_bus.call(
                QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                    QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                    QStringLiteral("GetConnectionUnixProcessID"))
                    << service,
                QDBus::Block, callTimeoutMs);
            // Names whose owner's process id cannot be read, or differs from m_pid, are skipped.
            if (!isReply(pid) || pid.arguments().first().toLongLong() != m_pid)
                continue;
            const Element app {service, rootPath};
            // The application counts as found only once one of its top-level children is showing,
            // so a process that has joined the bus but has no window up yet is polled again.
            for (const Element& window : children(app)) {
                if (states(window).contains(QStringLiteral("showing"))) {
                    m_app = app;
                    return true;
                }
            }
        }
        return false;
    };
    return QTest::qWaitFor(found, timeoutMs);
}

// Every call on an element blocks for at most callTimeoutMs on the accessibility bus.
QDBusMessage AtSpi::call(
    const Element& e, const QString& interface, const QString& method, const QVariantList& args) const
{
    QDBusMessage m = QDBusMessage::createMethodCall(e.service, e.path, interface, method);
    m.setArguments(args);
    return m_bus.call(m, QDBus::Block, callTimeoutMs);
}

QVariant AtSpi::property(const Element& e, const QString& interface, const QString& name) const
{
    const QDBusMessage reply = call(
        e, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
    // Properties.Get wraps its value in a D-Bus variant, which is unwrapped here; a failed call
    // gives an invalid QVariant, which value() and characterCount() turn into nullopt.
    return isReply(reply) ? reply.arguments().first().value<QDBusVariant>().variant() : QVariant();
}

QString AtSpi::name(const Element& e) const
{
    return property(e, accessibleInterface, QStringLiteral("Name")).toString();
}

QString AtSpi::description(const Element& e) const
{
    return property(e, accessibleInterface, QStringLiteral("Description")).toString();
}

QString AtSpi::role(const Element& e) const
{
    const QDBusMessage reply = call(e, accessibleInterface, QStringLiteral("GetRoleName"));
    return isReply(reply) ? reply.arguments().first().toString() : QString();
}

// GetState returns the state set as 32-bit words: state n is bit n % 32 of word n / 32. For
// example, "showing" is state 25, bit 25 of word 0, and "indeterminate" is state 32, bit 0 of word
// 1. Words missing from the reply count as zeros, and bits past the name table are ignored.
QStringList AtSpi::states(const Element& e) const
{
    const QDBusMessage reply = call(e, accessibleInterface, QStringLiteral("GetState"));
    QStringList names;
    if (!isReply(reply))
        return names;
    const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().first());
    for (int bit = 0; bit < int(std::size(stateNames)); ++bit) {
        if (bit / 32 < words.size() && (words.at(bit / 32) >> (bit % 32)) & 1u)
            names.append(QLatin1String(stateNames[bit]));
    }
    return names;
}

// GetActions returns an array of (name, description, key binding) structures; only the names are
// kept, in order, because DoAction takes the position in this list.
QStringList AtSpi::actions(const Element& e) const
{
    const QDBusMessage reply = call(e, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
    QStringList names;
    if (!isReply(reply))
        return names;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString name, description, keys;
        list.beginStructure();
        list >> name >> description >> keys;
        list.endStructure();
        names.append(name);
    }
    list.endArray();
    return names;
}

bool AtSpi::doAction(const Element& e, const QString& action) const
{
    // An action the element does not list returns false without calling DoAction.
    const int index = int(actions(e).indexOf(action));
    if (index < 0)
        return false;
    const QDBusMessage reply
        = call(e, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index});
    // True only when the application answers that the action ran.
    return isReply(reply) && reply.arguments().first().toBool();
}

std::optional<double> AtSpi::value(const Element& e) const
{
    const QVariant v = property(e, QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue"));
    if (!v.isValid())
        return std::nullopt;
    return v.toDouble();
}

// GetTextAtOffset returns the text, its start offset and its end offset; a reply with fewer than
// three arguments gives nullopt.
std::optional<AtSpi::TextPiece> AtSpi::textAtOffset(const Element& e, int offset, uint boundary) const
{
    const QDBusMessage reply = call(e, QStringLiteral("org.a11y.atspi.Text"),
        QStringLiteral("GetTextAtOffset"), {offset, QVariant::fromValue(boundary)});
    if (!isReply(reply) || reply.arguments().size() < 3)
        return std::nullopt;
    const QVariantList answer = reply.arguments();
    return TextPiece {answer[0].toString(), answer[1].toInt(), answer[2].toInt()};
}

std::optional<int> AtSpi::characterCount(const Element& e) const
{
    const QVariant v = property(e, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("CharacterCount"));
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

// Properties.Set answers with no arguments, so any normal reply counts as success rather than
// isReply's test.
bool AtSpi::setValue(const Element& e, double value) const
{
    const QDBusMessage reply
        = call(e, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            {QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue"),
                QVariant::fromValue(QDBusVariant(value))});
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Connects once to the application's StateChanged signals from every object path, then asks the
// registry to have the application emit the given state's changes.
bool AtSpi::listenForState(const QString& state)
{
    if (!isConnected())
        return false;
    if (!m_events) {
        m_events = std::make_unique<AtSpiEvents>();
        m_events->service = m_app.service;
        // An empty path matches every object of the application's service.
        if (!m_bus.connect(m_app.service, QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                QStringLiteral("StateChanged"), m_events.get(), SLOT(stateChanged(QDBusMessage))))
            return false;
    }
    // The application sends only the events some listener asked the registry for.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("/org/a11y/atspi/registry"), QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("RegisterEvent"));
    ask.setArguments({QStringLiteral("object:state-changed:") + state});
    // First the registry is asked with the event name alone.
    if (m_bus.call(ask, QDBus::Block, callTimeoutMs).type() == QDBusMessage::ReplyMessage)
        return true;
    // If the registry rejects that, the request is repeated with an empty string list and an empty
    // string added.
    ask.setArguments({QStringLiteral("object:state-changed:") + state, QStringList(), QString()});
    return m_bus.call(ask, QDBus::Block, callTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// The elements that took on `state`, in arrival order since the last forgetEvents; empty before
// listenForState has connected.
QList<AtSpi::Element> AtSpi::stateCameOn(const QString& state) const
{
    QList<Element> list;
    if (m_events) {
        for (const auto& [name, element] : std::as_const(m_events->cameOn)) {
            if (name == state)
                list.append(element);
        }
    }
    return list;
}

void AtSpi::forgetEvents()
{
    if (m_events)
        m_events->cameOn.clear();
}

// GetChildren returns (bus name, object path) pairs, so each child keeps its own service rather
// than the parent's.
QList<AtSpi::Element> AtSpi::children(const Element& e) const
{
    const QDBusMessage reply = call(e, accessibleInterface, QStringLiteral("GetChildren"));
    QList<Element> list;
    if (!isReply(reply))
        return list;
    const QDBusArgument refs = reply.arguments().first().value<QDBusArgument>();
    refs.beginArray();
    while (!refs.atEnd()) {
        QString service;
        QDBusObjectPath path;
        refs.beginStructure();
        refs >> service >> path;
        refs.endStructure();
        list.append({service, path.path()});
    }
    refs.endArray();
    return list;
}

// GetExtents answers with one (x, y, width, height) structure; a failed call gives an empty
// rectangle.
QRect AtSpi::extents(const Element& e) const
{
    // Coordinates relative to the screen (ATSPI_COORD_TYPE_SCREEN).
    const QDBusMessage reply
        = call(e, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {0u});
    if (!isReply(reply))
        return {};
    const QDBusArgument box = reply.arguments().first().value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return {x, y, width, height};
}

// The root `e` itself is not passed to `visit`; only its showing descendants are.
void AtSpi::walk(const Element& e, const std::function<bool(const Element&)>& visit) const
{
    // Depth first; `visit` returning false ends the walk. Children that are not showing are
    // left out with everything inside them.
    std::function<bool(const Element&)> into = [&](const Element& parent) {
        for (const Element& child : children(parent)) {
            if (!states(child).contains(QStringLiteral("showing")))
                continue;
            // A false result, from `visit` or from deeper down, ends the loop at every level.
            if (!visit(child) || !into(child))
                return false;
        }
        return true;
    };
    // `into` is a std::function so that the lambda can call itself for each child.
    into(e);
}

// Every showing element under the application root that `which` accepts, in depth-first order;
// empty before waitForApplication has succeeded.
QList<AtSpi::Element> AtSpi::findAll(const std::function<bool(const Element&)>& which) const
{
    QList<Element> found;
    if (isConnected()) {
        walk(m_app, [&](const Element& e) {
            if (which(e))
                found.append(e);
            return true;
        });
    }
    return found;
}

// The first showing element, depth first, with exactly `wantedName`; an empty `wantedRole` accepts
// any role.
std::optional<AtSpi::Element> AtSpi::find(const QString& wantedRole, const QString& wantedName) const
{
    std::optional<Element> found;
    if (isConnected()) {
        walk(m_app, [&](const Element& e) {
            if (name(e) == wantedName && (wantedRole.isEmpty() || role(e) == wantedRole))
                found = e;
            // The walk stops as soon as a match is stored.
            return !found;
        });
    }
    return found;
}

std::optional<AtSpi::Element> AtSpi::waitFor(const QString& role, const QString& name, int timeoutMs) const
{
    std::optional<Element> found;
    // Each poll runs a whole new find, so an element that appears later is still seen; nullopt
    // once timeoutMs has passed.
    QTest::qWaitFor([&] { return (found = find(role, name)).has_value(); }, timeoutMs);
    return found;
}

// The first showing element, depth first, whose states include "focused".
std::optional<AtSpi::Element> AtSpi::focused() const
{
    std::optional<Element> found;
    if (isConnected()) {
        walk(m_app, [&](const Element& e) {
            if (states(e).contains(QStringLiteral("focused")))
                found = e;
            return !found;
        });
    }
    return found;
}

// Writes one line per showing element: two spaces of indent per depth, then its role, its name in
// quotes, its description in parentheses, its actions in brackets, its notable states in braces,
// and the value of a slider or progress bar.
void AtSpi::dumpInto(const Element& e, int depth, QString& out) const
{
    static const QStringList usual = {QStringLiteral("showing"), QStringLiteral("visible"),
        QStringLiteral("enabled"), QStringLiteral("sensitive")};
    for (const Element& child : children(e)) {
        QStringList childStates = states(child);
        if (!childStates.contains(QStringLiteral("showing")))
            continue;
        const QString childRole = role(child);
        const QString childName = name(child);
        const QStringList childActions = actions(child);
        const bool container = childRole == QLatin1String("filler") || childRole == QLatin1String("panel");
        // A nameless filler or panel with no actions gets no line of its own; its children are
        // written at the same depth.
        if (container && childName.isEmpty() && childActions.isEmpty()) {
            dumpInto(child, depth, out);
            continue;
        }
        QString line = QString(depth * 2, QLatin1Char(' ')) + childRole;
        if (!childName.isEmpty())
            line += QStringLiteral(" \"%1\"").arg(childName);
        if (const QString d = description(child); !d.isEmpty())
            line += QStringLiteral(" (%1)").arg(d);
        if (!childActions.isEmpty())
            line += QStringLiteral(" [%1]").arg(childActions.join(QLatin1Char(',')));
        // What a screen reader says beyond "it is there": focus, checks, and being unavailable.
        for (const QString& s : usual) {
            // The usual states are removed; a missing enabled or sensitive is written as
            // not-enabled or not-sensitive, while a missing showing or visible adds nothing. A
            // button with focusable, focused, showing and visible comes out as
            // {focusable,focused,not-enabled,not-sensitive}.
            if (!childStates.removeAll(s) && s != QLatin1String("showing") && s != QLatin1String("visible"))
                childStates.append(QStringLiteral("not-") + s);
        }
        if (!childStates.isEmpty())
            line += QStringLiteral(" {%1}").arg(childStates.join(QLatin1Char(',')));
        if (childRole == QLatin1String("slider") || childRole == QLatin1String("progress bar")) {
            if (const auto v = value(child))
                line += QStringLiteral(" = %1").arg(*v);
        }
        out += line + QLatin1Char('\n');
        dumpInto(child, depth + 1, out);
    }
}

// The whole tree under the application root as text; empty before waitForApplication has
// succeeded.
QString AtSpi::dump() const
{
    QString out;
    if (isConnected())
        dumpInto(m_app, 0, out);
    return out;
}

} // namespace kerplin::test

#include "AtSpi.moc"
