/*
 * Loads Qt's own qtbase translation for a locale from Qt's translations folder, installs it on the
 * application, and hands ownership to the caller.
 */
#include "QtTranslations.h"

#include "platform/PlatformLogging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace kerplin {

std::unique_ptr<QTranslator> QtTranslations::install(const QLocale& locale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // Tries each of the user's languages in order, as "qtbase_ko_KR", then "qtbase_ko".
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        // Debug only: having no translation is normal, for English for instance.
        qCDebug(lcLaunch) << "no Qt translation for" << locale.uiLanguages() << "in" << folder;
        return nullptr;
    }
    // On failure the returned null lets the translator be destroyed here.
    if (!QCoreApplication::installTranslator(translator.get())) {
        qCWarning(lcLaunch) << "Qt's translation" << translator->filePath() << "could not be installed";
        return nullptr;
    }
    return translator;
}

} // namespace kerplin
