#include "api/APIConfig.h"
#include "app/AppDelegate.h"
#include "base/DefaultsStore.h"
#include "core/AppResources.h"
#include "core/DeferredTermination.h"
#include "platform/DisplayPlatform.h"
#include "platform/QtTranslations.h"
#include "platform/SingleInstance.h"
#include "ui/AppFont.h"
#include "ui/FieldAccessible.h"
#include "ui/MenuAccessible.h"
#include "ui/ScreenReaderEvents.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <memory>

using namespace kerplin;

namespace {

// The addresses among the arguments; options (Qt's own, say) are not handed over.
QStringList addressesIn(int argc, char* argv[])
{
    QStringList addresses;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-')
            addresses << QString::fromLocal8Bit(argv[i]);
    }
    return addresses;
}

} // namespace

// kerplin [ADDRESS...]: starts Kerplin, or hands the addresses (kerplin://...) to the one
// already running for the same settings file and ends.
int main(int argc, char* argv[])
{
    QApplication::setOrganizationName(QStringLiteral("Kerplin"));
    QApplication::setApplicationName(QStringLiteral("Kerplin"));
    // What the person sees it called: its windows, its notifications. The name above stays the
    // one its files and folders go by.
    QApplication::setApplicationDisplayName(QStringLiteral("포르미"));
    QApplication::setApplicationVersion(QStringLiteral(KERPLIN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kerplin"));

    // One instance per settings file: a separate profile runs beside the person's own. Settled
    // before the application object exists, so a start that only hands its addresses over (from
    // a browser or a script, perhaps without a display) never connects to the display.
    SingleInstance instance(DefaultsStore::defaultPath());
    switch (instance.claim(addressesIn(argc, argv))) {
    case SingleInstance::Outcome::primary:
        break;
    case SingleInstance::Outcome::forwarded:
        return 0;
    case SingleInstance::Outcome::failed:
        std::fprintf(stderr, "kerplin: %s\n", qPrintable(instance.errorString()));
        return 1;
    }

    // Read only by the start that stays: one that hands over leaves the settings file alone, even
    // one being edited. An address of the service that does not read is an error, never the built-in service
    // in its place: that would hand it tokens the profile meant for another.
    auto settings = std::make_unique<DefaultsStore>(DefaultsStore::defaultPath());
    QString problem;
    APIConfig::baseURL(*settings, &problem);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "kerplin: %s in %s\n", qPrintable(problem),
            qPrintable(QFileInfo(DefaultsStore::defaultPath()).absoluteFilePath()));
        return 2;
    }

    DisplayPlatform::applyBeforeStart();
    QApplication app(argc, argv);
    // Before the first widget, so that each event it sends reaches a screen reader as it should,
    // and each menu and its items, and each text field, are told as they are.
    ScreenReaderEvents::install();
    MenuAccessible::install();
    FieldAccessible::install();
    // Found once, beside the executable; the services own it from the launch on.
    const AppResources resources = AppResources::located();
    // Fonts need the application object and must be known before the first window.
    AppFont::registerFonts(resources.folderURL(u"Fonts"));
    // Qt's own dialogs speak the user's language, as the rest of the desktop does.
    const auto qtTranslation = QtTranslations::install();
    instance.listen();
    // Its socket goes while the application still runs, and while the lock is still held.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &instance, &SingleInstance::stopListening);

    const QStringList urls = QApplication::arguments().mid(1);
    AppDelegate delegate(std::move(settings), resources);
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::openURLs);
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate, &AppDelegate::activate);
    // Asked to end, it takes no more addresses: a later start waits for it to end and runs in its
    // place, rather than hand them to a process on its way out.
    QObject::connect(
        &delegate.termination(), &DeferredTermination::requested, &instance, &SingleInstance::setEnding);
    delegate.applicationDidFinishLaunching();
    delegate.openURLs(urls);
    return QApplication::exec();
}
