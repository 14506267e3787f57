#include "ui/ScreenReaderEvents.h"

#include "TestMain.h"
#include "ui/MenuFocus.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace kerplin;

namespace {

// The connection the events go out on here: no bridge's, so a test opens it when it wants one.
const QString bridge = QStringLiteral("kerplin-test-bridge");

// What reached Qt's own handling: the name changes the bridge would have sent.
QList<QAccessible::Event> forwarded;
void recordForwarded(QAccessibleEvent* event)
{
    forwarded << event->type();
}

int accessibilityWarnings = 0;
QtMessageHandler previousHandler = nullptr;
void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && QByteArray(context.category) == "kerplin.accessibility")
        ++accessibilityWarnings;
    previousHandler(type, context, message);
}

// The accessible-name changes sent on the bridge's connection, as the bus carries them.
class SentNames : public QObject
{
    Q_OBJECT
public:
    explicit SentNames(const QDBusConnection& from)
        : m_listener(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listener")))
    {
        m_listener.connect(from.baseService(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
            QStringLiteral("PropertyChange"), this, SLOT(received(QDBusMessage)));
    }
    ~SentNames() override { QDBusConnection::disconnectFromBus(QStringLiteral("listener")); }

    QStringList names;

public Q_SLOTS:
    void received(const QDBusMessage& message)
    {
        if (message.arguments().value(0).toString() == QLatin1String("accessible-name"))
            names << message.arguments().value(3).value<QDBusVariant>().variant().toString();
    }

private:
    QDBusConnection m_listener;
};

} // namespace

// The program's own name events: Qt's go out in their place where the bridge's connection is
// not there, with one warning; where it is, a text goes out once, and what was sent for
// interfaces deleted without a word does not pile up.
class ScreenReaderEventsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(recordForwarded);
        ScreenReaderEvents::install(bridge);
        // On once the bridge finds the accessibility bus, which the session starts on demand
        // (QT_LINUX_ACCESSIBILITY_ALWAYS_ON: no screen reader needs to ask for it).
        QDBusConnection::sessionBus().interface()->startService(QStringLiteral("org.a11y.Bus"));
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 15'000);
        previousHandler = qInstallMessageHandler(countWarnings);
    }

    void withoutTheBridgeQtsOwnEventsGoOut()
    {
        QWidget control;
        forwarded.clear();
        control.setAccessibleName(QStringLiteral("복사"));
        control.setAccessibleName(QStringLiteral("복사했어요"));
        QCOMPARE(forwarded.count(QAccessible::NameChanged), 2);
        QCOMPARE(accessibilityWarnings, 1);
    }

    void aTextGoesOutOnceAndIsForgottenWithItsInterface()
    {
        QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, bridge);
        QVERIFY(connection.isConnected());
        SentNames sent(connection);
        forwarded.clear();

        QWidget control;
        control.setAccessibleName(QStringLiteral("공유하기"));
        control.setAccessibleName(QStringLiteral("공유하기"));
        QTRY_COMPARE(sent.names, QStringList {QStringLiteral("공유하기")});
        QCOMPARE(forwarded.count(QAccessible::NameChanged), 0);

        // A view made too early goes without a word, and the control gets another: what was
        // sent for the gone ones is let go, however many come and go.
        for (int i = 0; i < 2000; ++i) {
            control.setAccessibleName(QString::number(i));
            QAccessible::deleteAccessibleInterface(
                QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&control)));
        }
        QVERIFY2(ScreenReaderEvents::remembered() < 600,
            qPrintable(QString::number(ScreenReaderEvents::remembered())));
        QCOMPARE(accessibilityWarnings, 1);
        QDBusConnection::disconnectFromBus(bridge);
    }

    // A menu is a window of its own, but for a screen reader it hangs on the control it opens
    // from, made on it or without a parent: leaving it for that control, the reader is still
    // where it was and names no window or page again.
    void aMenuHangsOnTheControlItOpensFrom_data()
    {
        QTest::addColumn<bool>("madeOnOpener");
        QTest::newRow("made on its opener") << true;
        QTest::newRow("made without a parent") << false;
    }
    void aMenuHangsOnTheControlItOpensFrom()
    {
        QFETCH(bool, madeOnOpener);
        QWidget window;
        auto* opener = new QPushButton(QStringLiteral("공유하기"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::unique_ptr<QMenu> own;
        QMenu* menu = madeOnOpener ? new QMenu(opener) : (own = std::make_unique<QMenu>()).get();
        menu->addAction(QStringLiteral("이미지 복사"));
        MenuFocus::popup(*menu, opener, opener->mapToGlobal(QPoint(0, opener->height())), false);
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(view && view->parent());
        QCOMPARE(view->parent()->object(), opener);
        menu->close();
    }
};

KERPLIN_TEST(ScreenReaderEventsTest)
#include "ScreenReaderEventsTest.moc"
