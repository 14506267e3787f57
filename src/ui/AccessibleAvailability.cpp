/*
 * An element is available only when valid and not flagged disabled.
 */
#include "AccessibleAvailability.h"

#include <QAccessible>

namespace kerplin {

bool AccessibleAvailability::isAvailable(const QAccessibleInterface& element)
{
    return element.isValid() && !element.state().disabled;
}

} // namespace kerplin
