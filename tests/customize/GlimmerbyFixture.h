#pragma once

#include "customize/GlimmerbySeason.h"

#include <QUrl>

namespace kerplin::test {

// The backdrops as shipped.
inline glimmerby::Backdrops sourceBackdrops()
{
    return glimmerby::loadBackdrops(
        QUrl::fromLocalFile(QStringLiteral(KERPLIN_SOURCE_BUNDLE "/Backgrounds")));
}

} // namespace kerplin::test
