#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kerplin"));
    QApplication::setApplicationName(QStringLiteral("Kerplin"));
    QApplication::setApplicationVersion(QStringLiteral(KERPLIN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kerplin"));
    return 0;
}
