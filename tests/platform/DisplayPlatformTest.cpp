/*
 * Tests DisplayPlatform::choose, which returns "xcb" when a display is named and nothing was
 * requested, and an empty value otherwise.
 */
#include "platform/DisplayPlatform.h"

#include "TestMain.h"

using namespace kerplin;

// The application runs on X11 wherever an X display is named, unless a platform was asked for.
class DisplayPlatformTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void x11WhereverADisplayIsNamed_data()
    {
        QTest::addColumn<QByteArray>("requested");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("chosen");
        QTest::newRow("display, nothing asked") << QByteArray() << QByteArray(":0") << QByteArray("xcb");
        // An explicit request wins even with a display named, so nothing is forced.
        QTest::newRow("display, wayland asked") << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("no display") << QByteArray() << QByteArray() << QByteArray();
    }
    void x11WhereverADisplayIsNamed()
    {
        QFETCH(QByteArray, requested);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, chosen);
        QCOMPARE(DisplayPlatform::choose(requested, display), chosen);
    }
};

KERPLIN_TEST(DisplayPlatformTest)
#include "DisplayPlatformTest.moc"
