/*
 * Turns the stored IANA id into a QTimeZone, falling back to UTC for unknown ids, and finds the
 * user's local date for an instant.
 */
#include "ServiceUser.h"

namespace kerplin::testservice {

QTimeZone ServiceUser::zone() const
{
    QTimeZone tz(timezone.toUtf8());
    return tz.isValid() ? tz : QTimeZone::utc();
}

QDate ServiceUser::localDate(const QDateTime& instant) const
{
    return instant.toTimeZone(zone()).date();
}

} // namespace kerplin::testservice
