#pragma once

#include "ui/AppFont.h"

#include <QUrl>

namespace kerplin::test {

// Registers the fonts of the bundle in the source tree (KERPLIN_SOURCE_BUNDLE, defined by the
// test's target) once per process.
inline void registerBundleFonts()
{
    static const bool once = [] {
        AppFont::registerFonts(QUrl::fromLocalFile(QStringLiteral(KERPLIN_SOURCE_BUNDLE "/Fonts")),
            AppFont::registerApplicationFont);
        return true;
    }();
    Q_UNUSED(once);
}

} // namespace kerplin::test
