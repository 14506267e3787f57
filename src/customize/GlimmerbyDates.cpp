#include "GlimmerbyDates.h"

namespace kerplin::glimmerby {

namespace {

// An invalid date counts its parts as 0, as a calendar missing them would.
int part(const QDate& date, int (QDate::*get)() const)
{
    return date.isValid() ? (date.*get)() : 0;
}

} // namespace

QString shortDate(const QDate& date)
{
    return QStringLiteral("%1.%2").arg(part(date, &QDate::month)).arg(part(date, &QDate::day));
}

QString longDate(const QDate& date)
{
    return QString::asprintf(
        "%04d. %02d. %02d", part(date, &QDate::year), part(date, &QDate::month), part(date, &QDate::day));
}

QString shareFileName(const QDate& date)
{
    QString day = longDate(date);
    day.replace(QStringLiteral(". "), QStringLiteral("-"));
    return QStringLiteral("오늘의 글리머비 ") + day + QStringLiteral(".png");
}

} // namespace kerplin::glimmerby
