/*
 * Answers season questions from a decoration's month-day window. monthDay reads each end as month
 * x 100 + day, and windowOf pairs the two into a Window. Each instant is reduced to its calendar
 * day in the given zone and turned into the same kind of number before it is compared. The period
 * texts and the season name build on the same parsing.
 */
#include "Decoration.h"

#include "model/DecimalText.h"
#include "model/KoreanParticles.h"

namespace kerplin {

namespace {

// Start greater than end marks a window running through New Year: 1201 to 228 covers December to
// February.
struct Window
{
    qint64 start;
    qint64 end;

    bool wraps() const { return end < start; }
    bool contains(qint64 value) const
    {
        // In the window 1201–228, both 1225 and 115 are inside, while 601 is not.
        return wraps() ? (value >= start || value <= end) : (start <= value && value <= end);
    }
};

std::optional<Window> windowOf(const Decoration& decoration)
{
    const auto start = Decoration::monthDay(decoration.start);
    const auto end = Decoration::monthDay(decoration.end);
    if (!start || !end)
        return std::nullopt;
    return Window {*start, *end};
}

QDate dayOf(const QDateTime& instant, const QTimeZone& zone)
{
    return instant.toTimeZone(zone).date();
}

qint64 monthDayOf(QDate date)
{
    // 3 March gives 303, which compares directly with the window's ends.
    return qint64(date.month()) * 100 + date.day();
}

QString dayText(qint64 monthDay)
{
    // 1201 reads "12월 1일".
    return QStringLiteral("%1월 %2일").arg(monthDay / 100).arg(monthDay % 100);
}

} // namespace

std::optional<qint64> Decoration::monthDay(QStringView text)
{
    QList<qint64> numbers;
    // Pieces that are not numbers are dropped, so "12-x-1" still gives 1201. "12-1-5" leaves three
    // numbers and fails.
    for (const QStringView piece : text.split(u'-', Qt::SkipEmptyParts)) {
        if (const auto n = decimalValue(piece))
            numbers.append(*n);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    qint64 value;
    if (__builtin_mul_overflow(numbers[0], qint64(100), &value)
        || __builtin_add_overflow(value, numbers[1], &value))
        return std::nullopt;
    return value;
}

bool Decoration::isInSeason(const QDateTime& on, const QTimeZone& zone) const
{
    const QDate day = dayOf(on, zone);
    const auto window = windowOf(*this);
    // An invalid day or an unreadable window is never in season.
    return day.isValid() && window && window->contains(monthDayOf(day));
}

std::optional<QDateTime> Decoration::seasonStartDate(const QDateTime& on, const QTimeZone& zone) const
{
    if (!isInSeason(on, zone))
        return std::nullopt;
    const Window window = *windowOf(*this);
    const QDate day = dayOf(on, zone);
    // In a wrapping window, a day before the start comes after New Year, so the window began the
    // year before. On 15 January in 1201–228, the start is the previous 1 December.
    const int year = day.year() - (window.wraps() && monthDayOf(day) < window.start ? 1 : 0);
    // Counted on from the first of the year, so a start such as 2-30 lands where the days carry
    // it (2 March) instead of failing.
    const QDate startDay
        = QDate(year, 1, 1).addMonths(int(window.start / 100) - 1).addDays(window.start % 100 - 1);
    if (!startDay.isValid())
        return std::nullopt;
    return startDay.startOfDay(zone);
}

QString Decoration::seasonText() const
{
    const auto start = monthDay(this->start);
    return start ? dayText(*start) + QStringLiteral("부터") : QString();
}

QString Decoration::periodText() const
{
    const auto window = windowOf(*this);
    return window ? dayText(window->start) + QStringLiteral(" ~ ") + dayText(window->end) : QString();
}

QString Decoration::seasonName() const
{
    static const QMap<QString, QString> names {
        {QStringLiteral("winter"), QStringLiteral("겨울")},
        {QStringLiteral("newyear"), QStringLiteral("새해")},
        {QStringLiteral("spring"), QStringLiteral("봄")},
        {QStringLiteral("summer"), QStringLiteral("여름")},
        {QStringLiteral("autumn"), QStringLiteral("가을")},
    };
    // A missing season looks up the empty key, which no entry has. It therefore gets the fallback,
    // as an unknown group does.
    return names.value(season.value_or(QString()), QStringLiteral("다음 계절"));
}

QString Decoration::seasonNameWithIGa() const
{
    const QString name = seasonName();
    // Only a vowel ending takes 가. A final ㄹ or another consonant, and a non-Hangul ending, take
    // 이, so the fallback gives "다음 계절이".
    const bool vowel = KoreanParticles::ending(name) == KoreanParticles::Ending::vowel;
    return name + (vowel ? QStringLiteral("가") : QStringLiteral("이"));
}

} // namespace kerplin
