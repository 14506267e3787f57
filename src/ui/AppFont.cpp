#include "AppFont.h"

#include "ui/Font.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QToolTip>
#include <QtDebug>

namespace kerplin {

namespace {

// The families of the open-licence fonts shipped in the bundle for each role.
void mapFamilies()
{
    QFont::insertSubstitution(AppFont::mulmaruFamily, QStringLiteral("Galmuri11"));
    QFont::insertSubstitution(AppFont::chosunFamily, QStringLiteral("NanumSquareRound"));
}

} // namespace

void AppFont::registerFonts(const std::optional<QUrl>& folder, const Registrar& registrar)
{
    mapFamilies();
    // Where the desktop's font has no Hangul, Qt draws a tooltip's Hangul in the pixel font: on
    // whole pixels too.
    QToolTip::setFont(Font::onWholePixels(QToolTip::font()));
    if (!folder) {
        qWarning().noquote() << QStringLiteral("Kerplin: 폰트 리소스를 찾지 못해 시스템 글꼴을 써요");
        return;
    }
    const QFileInfoList entries
        = QDir(folder->toLocalFile())
              .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString extension = entry.suffix().toLower();
        if (extension == u"otf" || extension == u"ttf")
            registrar(entry.absoluteFilePath()); // a file that does not register is left out
    }
}

bool AppFont::registerApplicationFont(const QString& path)
{
    return QFontDatabase::addApplicationFont(path) != -1;
}

} // namespace kerplin
