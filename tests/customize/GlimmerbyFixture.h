#pragma once

#include "customize/GlimmerbySeason.h"
#include "ui/AppFont.h"

#include <QUrl>

namespace kerplin::test {

inline void useSourceFonts()
{
    static const bool once = [] {
        AppFont::registerFonts(QUrl::fromLocalFile(QStringLiteral(KERPLIN_SOURCE_BUNDLE "/Fonts")),
            AppFont::registerApplicationFont);
        return true;
    }();
    Q_UNUSED(once);
}

// The backdrops as shipped.
inline glimmerby::Backdrops sourceBackdrops()
{
    return glimmerby::loadBackdrops(
        QUrl::fromLocalFile(QStringLiteral(KERPLIN_SOURCE_BUNDLE "/Backgrounds")));
}

} // namespace kerplin::test
