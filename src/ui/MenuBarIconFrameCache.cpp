/*
 * Keeps at most three inks' frame sets in a vector ordered from least to most lately used.
 */
#include "MenuBarIconFrameCache.h"

#include <algorithm>

namespace kerplin {

std::shared_ptr<const MenuBarIconFrames> MenuBarIconFrameCache::forInk(const QColor& ink)
{
    const QRgb rgba = ink.rgba();
    auto found
        = std::find_if(m_inks.begin(), m_inks.end(), [rgba](const auto& i) { return i.first == rgba; });
    if (found != m_inks.end()) {
        // Moves the hit to the back and keeps the others' order, so the front is always the one to
        // drop.
        std::rotate(found, found + 1, m_inks.end());
        return m_inks.back().second;
    }
    if (m_inks.size() >= keptInks)
        m_inks.erase(m_inks.begin());
    m_inks.emplace_back(rgba, std::make_shared<const MenuBarIconFrames>(ink));
    return m_inks.back().second;
}

} // namespace kerplin
