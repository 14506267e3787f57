#include "api/APIConfig.h"
#include "app/AppDelegate.h"
#include "base/DefaultsStore.h"
#include "core/AppFont.h"
#include "platform/DisplayPlatform.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

using namespace kerplin;

// kerplin [ADDRESS...]: starts Kerplin, or hands the addresses (kerplin://...) to the one
// already running for the same settings file and ends.
int main(int argc, char* argv[])
{
    DisplayPlatform::applyBeforeStart();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kerplin"));
    QApplication::setApplicationName(QStringLiteral("Kerplin"));
    QApplication::setApplicationVersion(QStringLiteral(KERPLIN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kerplin"));
    // Fonts need the application object and must be known before the first window.
    AppFont::registerFonts();

    // An address of the service that does not read is an error, never the built-in service in
    // its place: that would hand it tokens the profile meant for another.
    if (const QString problem = APIConfig::problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "kerplin: %s in %s\n", qPrintable(problem),
            qPrintable(QFileInfo(DefaultsStore::defaultPath()).absoluteFilePath()));
        return 2;
    }

    const QStringList urls = QApplication::arguments().mid(1);
    // One instance per settings file: a separate profile runs beside the person's own.
    SingleInstance instance(QFileInfo(DefaultsStore::defaultPath()).absoluteFilePath());
    switch (instance.start(urls)) {
    case SingleInstance::Outcome::primary:
        break;
    case SingleInstance::Outcome::forwarded:
        return 0;
    case SingleInstance::Outcome::failed:
        std::fprintf(stderr, "kerplin: another Kerplin holds this settings file but does not answer\n");
        return 1;
    }

    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::openURLs);
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate, &AppDelegate::activate);
    delegate.applicationDidFinishLaunching();
    delegate.openURLs(urls);
    return QApplication::exec();
}
