/*
 * Picks the Qt platform before the application starts: when QT_QPA_PLATFORM is unset and DISPLAY
 * is set, it sets xcb, and otherwise leaves the environment alone.
 */
#include "DisplayPlatform.h"

#include <QtGlobal>

namespace kerplin {

QByteArray DisplayPlatform::choose(const QByteArray& requested, const QByteArray& display)
{
    if (!requested.isEmpty() || display.isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

void DisplayPlatform::applyBeforeStart()
{
    const QByteArray platform = choose(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace kerplin
