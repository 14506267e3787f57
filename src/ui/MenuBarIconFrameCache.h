#pragma once

#include "ui/MenuBarIconFrames.h"

#include <QColor>

#include <memory>
#include <utility>
#include <vector>

namespace kerplin {

// The tray face's frames for the inks lately used, each drawn on first use. The face takes two
// inks; a few are kept, the least lately used going first, so a tray that keeps changing its
// colour costs no more. Main thread only.
class MenuBarIconFrameCache
{
public:
    static constexpr size_t keptInks = 3;

    // Shared, so frames handed out stay valid after they leave the cache.
    std::shared_ptr<const MenuBarIconFrames> forInk(const QColor& ink);

private:
    // The last used last.
    std::vector<std::pair<QRgb, std::shared_ptr<const MenuBarIconFrames>>> m_inks;
};

} // namespace kerplin
