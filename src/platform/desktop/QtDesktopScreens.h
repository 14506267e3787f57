#pragma once

#include "base/ScreenCoordinates.h"
#include "platform/desktop/DesktopScreens.h"

class QScreen;

namespace kerplin {

// The screens Qt knows, the primary one being the main screen.
class QtDesktopScreens final : public DesktopScreens
{
public:
    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;

    // The conversion for the screens as they are now: desktop y = 0 is the primary screen's
    // bottom edge. Without a screen nothing flips about a height of 0.
    static ScreenCoordinates coordinates();
    static ScreenInfo info(const QScreen& screen);

    // The process-wide instance.
    static QtDesktopScreens& system();
};

} // namespace kerplin
