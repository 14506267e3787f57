/*
 * Keeps the folder and decodes its backdrops on the first call to backdrops(), then returns the
 * cached result.
 */
#include "BackdropShelf.h"

namespace kerplin::glimmerby {

BackdropShelf::BackdropShelf(std::optional<QUrl> folder)
    : m_folder(std::move(folder))
{ }

const Backdrops& BackdropShelf::backdrops() const
{
    if (!m_backdrops)
        m_backdrops = loadBackdrops(m_folder);
    return *m_backdrops;
}

} // namespace kerplin::glimmerby
