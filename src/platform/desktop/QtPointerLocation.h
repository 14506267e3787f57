#pragma once

#include "platform/desktop/PointerLocation.h"

namespace kerplin {

// The pointer as the window system reports it at the moment of asking.
class QtPointerLocation final : public PointerLocation
{
public:
    QPointF position() const override;

    // The process-wide instance.
    static QtPointerLocation& system();
};

} // namespace kerplin
