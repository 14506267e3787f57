#include "base/QuitRequest.h"

#include "TestMain.h"

#include <QCoreApplication>

using namespace kerplin;

// Quitting from a page goes through the application's one quit path.
class QuitRequestTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theInstalledHandlerRunsOnceTheCallerIsDone()
    {
        int handled = 0;
        QuitRequest::setHandler([&] { ++handled; });
        QuitRequest::request();
        // The page that asked finishes its own work first.
        QCOMPARE(handled, 0);
        QCoreApplication::processEvents();
        QCOMPARE(handled, 1);

        QuitRequest::setHandler([&] { handled += 10; });
        QuitRequest::request();
        QCoreApplication::processEvents();
        QCOMPARE(handled, 11);
        QuitRequest::setHandler({});
    }
};

KERPLIN_TEST(QuitRequestTest)
#include "QuitRequestTest.moc"
