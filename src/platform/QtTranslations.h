#pragma once

#include <QLocale>
#include <QTranslator>

#include <memory>

namespace kerplin {

// Qt's own texts (the file dialog's buttons and labels, standard menus) in the user's language,
// from the translations installed with Qt.
class QtTranslations
{
public:
    // Installs Qt's translation for `locale` on the application, for as long as the owner keeps
    // it (it leaves the application as it goes); none when Qt has no translation for that
    // language (English needs none) or it can't be installed.
    static std::unique_ptr<QTranslator> install(const QLocale& locale = QLocale());
};

} // namespace kerplin
