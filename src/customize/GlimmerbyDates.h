#pragma once

#include <QDate>
#include <QString>

namespace kerplin::glimmerby {

// The page header's date: month and day without padding, "3.14".
QString shortDate(const QDate& date);
// The share card's date: "2026. 03. 14".
QString longDate(const QDate& date);
// The share card's file name for a day: "오늘의 글리머비 2026-03-14.png".
QString shareFileName(const QDate& date);

} // namespace kerplin::glimmerby
