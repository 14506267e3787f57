#include "core/AppFont.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kerplin"));
    QApplication::setApplicationName(QStringLiteral("Kerplin"));
    QApplication::setApplicationVersion(QStringLiteral(KERPLIN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kerplin"));
    // Fonts need the application object and must be known before the first window.
    kerplin::AppFont::registerFonts();
    return 0;
}
