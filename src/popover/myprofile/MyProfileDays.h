#pragma once

#include "api/LocalDate.h"

#include <QDate>
#include <QSet>

#include <optional>

namespace kerplin {

// The day arithmetic of the own profile page: how far back its day box may go, where a press on
// one of its arrows lands, and whether the records around the day reached must be loaded.
class MyProfileDays
{
public:
    // How many calendar months back the box may show.
    static constexpr int monthsBack = 6;

    // The date six calendar months before `today`, clamped to the end of a shorter month
    // (2026-08-31 gives 2026-02-28); `today` itself when that date cannot be formed.
    static QDate oldestDay(QDate today);
    // `day` moved by `n` calendar days, then kept between `oldest` and `today`; `day` unchanged
    // when the moved date cannot be formed.
    static QDate move(QDate day, int n, QDate today, QDate oldest);
    // The date whose month of records must be loaded to show `day`: only while the activity is
    // recorded and the date is not among those loaded already.
    static std::optional<LocalDate> dayToLoad(bool isRecording, const QSet<LocalDate>& loadedDays, QDate day);
};

} // namespace kerplin
