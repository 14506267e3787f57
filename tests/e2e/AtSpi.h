#pragma once

#include <QDBusConnection>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kerplin::test {

class AtSpiEvents;

// A running application as a screen reader meets it: over the accessibility bus (AT-SPI), with
// nothing but what the application publishes there. Blocking D-Bus calls to the other process;
// the test's own event loop need not run.
//
//   AtSpi a11y(app.process()->processId());
//   QVERIFY(a11y.waitForApplication(15'000));
//   auto pill = a11y.waitFor(QStringLiteral("push button"), QStringLiteral("보라에게 꾹 보내기"));
//   QVERIFY(pill && a11y.doAction(*pill, QStringLiteral("Press")));
//   QVERIFY(a11y.states(*pill).contains(QStringLiteral("sensitive")));
//   qInfo().noquote() << a11y.dump();
//
// Accessibility on for the application:
// - from its start: start it with `AtSpi::alwaysOnVariable` set to 1 (Qt then joins the bus
//   before the first widget is made), or call `enableScreenReader()` before it starts, as a
//   screen reader running since login does;
// - later: `enableScreenReader()` while it runs; Qt joins the bus when the accessibility bus
//   service appears, so this works only while that service has not run yet in the session.
//
// Roles are AT-SPI's role names ("push button", "check box", "slider", "label", "filler",
// "panel", "window"...); states AT-SPI's state names ("showing", "enabled", "sensitive",
// "focused", "focusable", "checked"...). Every lookup sees only elements that are showing:
// hidden widgets stay in the tree with zero size, and a screen reader skips them.
class AtSpi
{
public:
    // One accessible object: the bus name of its application and its object path.
    struct Element
    {
        QString service;
        QString path;
        bool operator==(const Element&) const = default;
    };

    static constexpr char alwaysOnVariable[] = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";

    // Sets the session's "a screen reader runs" flag (org.a11y.Status.ScreenReaderEnabled on the
    // session bus), starting the accessibility bus if needed; false when the session's launcher
    // took no setting within `timeoutMs`.
    static bool enableScreenReader(int timeoutMs = 40'000);

    // The application of process `pid`; nothing is asked before waitForApplication.
    explicit AtSpi(qint64 pid);
    ~AtSpi();

    // Waits until the application is on the accessibility bus and shows a window there.
    bool waitForApplication(int timeoutMs);
    bool isConnected() const { return !m_app.service.isEmpty(); }
    Element root() const { return m_app; }

    // The first showing element (depth first, in the tree's order) of `role` named `name`; an
    // empty role matches any role.
    std::optional<Element> find(const QString& role, const QString& name) const;
    std::optional<Element> waitFor(const QString& role, const QString& name, int timeoutMs = 10'000) const;
    // Every showing element `which` accepts.
    QList<Element> findAll(const std::function<bool(const Element&)>& which) const;
    // The showing element that has the keyboard focus.
    std::optional<Element> focused() const;

    QString name(const Element& e) const;
    QString description(const Element& e) const;
    QString role(const Element& e) const;
    QStringList states(const Element& e) const;
    QStringList actions(const Element& e) const;
    // Runs the action named `action` ("Press", "Toggle", "SetFocus"...); false when the element
    // does not offer it or the application refuses.
    bool doAction(const Element& e, const QString& action) const;
    // A slider's or a progress bar's current number (the Value interface).
    std::optional<double> value(const Element& e) const;
    // Sets it as a screen reader may; false when the element has no value or refuses.
    bool setValue(const Element& e, double value) const;

    // A piece of a text element's text and where it stands (the Text interface).
    struct TextPiece
    {
        QString text;
        int start = -1;
        int end = -1;
    };
    // The piece of `boundary` (AT-SPI's numbers: 0 a character, 1 and 2 a word's start and end,
    // 3 and 4 a sentence's, 5 and 6 a line's) at `offset`; none when the element gives no answer
    // within a few seconds.
    std::optional<TextPiece> textAtOffset(const Element& e, int offset, uint boundary) const;
    std::optional<int> characterCount(const Element& e) const;

    // From now on, records the elements of the application that tell that `state` ("showing",
    // "focused") came on (object:state-changed:<state>), also those outside the tree, as a
    // popup menu is. The test's event loop must run (QTRY_..., qWaitFor) for them to arrive.
    bool listenForState(const QString& state);
    // The elements recorded since, oldest first.
    QList<Element> stateCameOn(const QString& state) const;
    void forgetEvents();
    QList<Element> children(const Element& e) const;
    // Where the element is on the screen, in screen pixels.
    QRect extents(const Element& e) const;

    // The showing tree as a screen reader reads it, one element a line, indented by depth:
    //   role "name" (description) [actions] {states beyond showing/visible/enabled/sensitive} = value
    // Nameless fillers and panels without actions are left out and their children lifted.
    QString dump() const;

private:
    QDBusMessage call(const Element& e, const QString& interface, const QString& method,
        const QVariantList& args = {}) const;
    QVariant property(const Element& e, const QString& interface, const QString& name) const;
    void walk(const Element& e, const std::function<bool(const Element&)>& visit) const;
    void dumpInto(const Element& e, int depth, QString& out) const;

    qint64 m_pid;
    QDBusConnection m_bus;
    Element m_app;
    std::unique_ptr<AtSpiEvents> m_events;
};

} // namespace kerplin::test
