#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace kerplin {

// Qt's own texts (the file dialog's buttons and labels, standard menus) in the user's language,
// from the translations installed with Qt.
class QtTranslations
{
public:
    // Installs Qt's translation for `locale` on `app`, which owns it; none when Qt has no
    // translation for that language (English needs none).
    static QTranslator* install(QCoreApplication& app, const QLocale& locale = QLocale());
};

} // namespace kerplin
