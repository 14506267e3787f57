/*
 * Checks BrowserLauncher by pointing $BROWSER at a shell script that writes the URL it receives to
 * a file. The test then compares that URL with the page it opened, and an empty QUrl must be
 * refused.
 */
#include "platform/BrowserLauncher.h"

#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace kerplin;

class BrowserLauncherTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The desktop's opener hands the page to the browser the user chose ($BROWSER here).
    void opensThePageInTheBrowser()
    {
        QTemporaryDir dir;
        const QString browser = dir.filePath(QStringLiteral("browser"));
        const QString opened = dir.filePath(QStringLiteral("opened"));
        QFile script(browser);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes to a .part file and then renames it, so "opened" only appears once it
        // is complete and the wait below never reads half a URL.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n")
                         .arg(opened)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("BROWSER", browser.toLocal8Bit());

        // Port 1 on the loopback address is never contacted. The '-' and '_' in the query check
        // that the URL reaches the browser unchanged.
        const QUrl page(
            QStringLiteral("http://127.0.0.1:1/api/v1/auth/oauth2/google?challenge=a-b_c&petKind=CHOCO"));
        QVERIFY(BrowserLauncher::system().open(page));
        // open can return before the browser runs, so the test polls for the file for up to 10
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened), 10000);
        QFile result(opened);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(QUrl(QString::fromUtf8(result.readAll())), page);
        qunsetenv("BROWSER");
    }

    void invalidUrlIsRefused() { QVERIFY(!BrowserLauncher::system().open(QUrl())); }
};

KERPLIN_TEST(BrowserLauncherTest)
#include "BrowserLauncherTest.moc"
