/*
 * Reports the cursor position in desktop coordinates, converted with the current screen layout.
 */
#include "QtPointerLocation.h"

#include "platform/desktop/QtDesktopScreens.h"

#include <QCursor>

namespace kerplin {

QPointF QtPointerLocation::position() const
{
    return QtDesktopScreens::coordinates().pointFromQt(QPointF(QCursor::pos()));
}

QtPointerLocation& QtPointerLocation::system()
{
    static QtPointerLocation instance;
    return instance;
}

} // namespace kerplin
