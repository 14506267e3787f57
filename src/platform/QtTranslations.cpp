#include "QtTranslations.h"

#include "platform/PlatformLogging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace kerplin {

QTranslator* QtTranslations::install(QCoreApplication& app, const QLocale& locale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    // Tries each of the user's languages in order, as "qtbase_ko_KR", then "qtbase_ko".
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qCDebug(lcLaunch) << "no Qt translation for" << locale.uiLanguages() << "in" << folder;
        delete translator;
        return nullptr;
    }
    if (!QCoreApplication::installTranslator(translator)) {
        qCWarning(lcLaunch) << "Qt's translation" << translator->filePath() << "could not be installed";
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace kerplin
