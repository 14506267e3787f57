#include "platform/X11IdleTimeSource.h"

#include "TestMain.h"

#include <QElapsedTimer>
#include <QProcess>

using namespace kerplin;

namespace {

// Room for xdotool and the X server on a busy machine.
constexpr int waitMs = 15'000;

// Synthetic input through the X server, as a person at the keyboard or mouse would make it.
bool sendInput(const QString& kind)
{
    static int step = 0;
    ++step; // a pointer moved to where it already is makes no event
    const QStringList args = kind == QLatin1String("pointer")
        ? QStringList {QStringLiteral("mousemove"), QString::number(100 + step % 50), QStringLiteral("100")}
        : QStringList {QStringLiteral("key"), QStringLiteral("shift")};
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

double idle(X11IdleTimeSource& source)
{
    return source.idleSeconds().value_or(-1);
}

} // namespace

class X11IdleTimeSourceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Needs the X display of the test environment; it must not quietly pass without one.
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "run inside scripts/with-test-env");
    }

    void idleGrowsAndDropsAfterInput_data()
    {
        QTest::addColumn<bool>("ownConnection");
        QTest::addColumn<QString>("input");
        QTest::newRow("application's connection, pointer") << false << QStringLiteral("pointer");
        QTest::newRow("own connection, keyboard") << true << QStringLiteral("key");
    }
    void idleGrowsAndDropsAfterInput()
    {
        QFETCH(bool, ownConnection);
        QFETCH(QString, input);
        auto source
            = ownConnection ? X11IdleTimeSource::openDisplay(qgetenv("DISPLAY")) : X11IdleTimeSource::open();
        QVERIFY(source);
        QCOMPARE(source->ownsConnection(), ownConnection);

        // The idle time counts from the input on: read after it, never more than the time since
        // just before it was sent, however late this process gets to read it.
        const auto startsAgainFromInput = [&] {
            QElapsedTimer sent;
            sent.start();
            if (!sendInput(input))
                return false;
            return QTest::qWaitFor(
                [&] {
                    const double seconds = idle(*source);
                    return seconds >= 0 && seconds <= sent.elapsed() / 1000.0 + 0.01;
                },
                waitMs);
        };
        QVERIFY(startsAgainFromInput());
        QTRY_VERIFY_WITH_TIMEOUT(idle(*source) >= 1.0, waitMs);
        QVERIFY(startsAgainFromInput());
    }

    void noDisplayGivesNoSource() { QVERIFY(!X11IdleTimeSource::openDisplay(":4242")); }
};

KERPLIN_TEST(X11IdleTimeSourceTest)
#include "X11IdleTimeSourceTest.moc"
