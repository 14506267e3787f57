#pragma once

#include "customize/GlimmerbySeason.h"

#include <QUrl>

#include <optional>

namespace kerplin::glimmerby {

// The bundle's pictures of the together stage, decoded the first time a page asks for them and
// kept from then on. Most runs never show the stage: decoding at launch would hold the pictures
// and load every image plugin that Qt's reader asks about, for nothing.
class BackdropShelf
{
public:
    explicit BackdropShelf(std::optional<QUrl> folder);

    const Backdrops& backdrops() const;

private:
    std::optional<QUrl> m_folder;
    mutable std::optional<Backdrops> m_backdrops;
};

} // namespace kerplin::glimmerby
