/*
 * Turns catalog data and the clock into carousel decisions without any widget: an item's look, a
 * slot's scale, opacity, stacking and offset at whole or gliding positions, where a drag or key
 * move lands, the first item shown, and the texts and silhouette of the shown item. Every function
 * is static and reads only its arguments and the tables below, so the same inputs always give the
 * same answer.
 */
#include "customize/CarouselRules.h"

#include "core/DecorationCatalog.h"

#include <QStringList>
#include <QtMath>

#include <algorithm>
#include <array>

namespace kerplin {

namespace {
// Indexed by distance from the middle slot, 0 to 3. Distances of 3 or more share the last entry,
// whose opacity is zero.
constexpr std::array<double, 4> scales {1.0, 0.5, 1.0 / 3.0, 1.0 / 3.0};
constexpr std::array<double, 4> opacities {1.0, 0.5, 0.22, 0.0};
constexpr std::array<double, 4> offsets {0, 82, 132, 170};
} // namespace

DecorationLook CarouselRules::look(const Decoration& decoration, const QSet<QString>& owned,
    const QList<Decoration>& catalog, const QDateTime& now, const QTimeZone& zone)
{
    // Ownership is checked first, so an owned item shows as owned whatever the catalog says about
    // its reveal.
    if (owned.contains(decoration.id))
        return DecorationLook::owned;
    if (DecorationCatalog::isRevealed(catalog, decoration, now, zone))
        return DecorationLook::revealed;
    return DecorationLook::hidden;
}

CarouselRules::SlotStyle CarouselRules::slotStyle(int r)
{
    // Example: r = -2 gives k = 2 and sign -1, so scale 1/3, opacity 0.22, z 8 and x -132. For r =
    // -5, k clamps to 3, but z keeps falling, to 5.
    const int k = std::min(qAbs(r), 3);
    const double sign = r < 0 ? -1 : 1;
    return {scales[k], opacities[k], 10 - qAbs(r), sign * offsets[k]};
}

CarouselRules::SlotStyle CarouselRules::slotStyle(double r)
{
    // floor always mixes from the position to the left. For r = -0.25, lower is -1 and share is
    // 0.75, so scale runs 0.5 + 0.5 * 0.75 = 0.875 and x runs -82 + 82 * 0.75 = -20.5, while z
    // rounds |r| and stays 10.
    const double lower = std::floor(r);
    const double share = r - lower;
    const SlotStyle a = slotStyle(int(lower));
    if (share == 0)
        return a;
    const SlotStyle b = slotStyle(int(lower) + 1);
    const auto mix = [share](double from, double to) { return from + (to - from) * share; };
    return {mix(a.scale, b.scale), mix(a.opacity, b.opacity), 10 - qRound(qAbs(r)), mix(a.x, b.x)};
}

double CarouselRules::dragFactor(double w, int shown, int count)
{
    // Pulling right on the first item, or left on the last, counts as past an end.
    const bool pastEnd = (w > 0 && shown == 0) || (w < 0 && shown == count - 1);
    return pastEnd ? 0.25 : 0.6;
}

std::optional<int> CarouselRules::swipeOutcome(double w, int shown, int count)
{
    // Travel to the left is negative w, and exactly 30 points takes no step. With w = -40 and item
    // 2 of 5 shown, the result is +1; with item 4 shown, the target 5 lies outside the list, so
    // the row springs back.
    const int step = w < -swipeDistance ? 1 : (w > swipeDistance ? -1 : 0);
    const int target = shown + step;
    if (step == 0 || target < 0 || target > count - 1)
        return std::nullopt;
    return step;
}

int CarouselRules::moveTarget(int selected, int n, int count)
{
    const int last = std::max(count - 1, 0);
    // A selection beyond the list is pulled back to the last index before the move. For example,
    // selected 7, count 5 and n -1 give 3. An empty list gives 0.
    return std::clamp(std::min(selected, last) + n, 0, last);
}

int CarouselRules::initialSelection(const QList<Decoration>& items, const std::optional<QString>& worn,
    const QDateTime& now, const QTimeZone& zone)
{
    // A worn id that is not in the list falls through to the season search.
    if (worn) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i].id == *worn)
                return int(i);
        }
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].isInSeason(now, zone))
            return int(i);
    }
    return 0;
}

QString CarouselRules::statusText(const Decoration& decoration, DecorationLook look, qint64 progressSeconds,
    const QDateTime& now, const QTimeZone& zone)
{
    if (look != DecorationLook::revealed || !decoration.isInSeason(now, zone))
        return {};
    // Integer division floors, so 3599 seconds reads as 59 minutes.
    return QString::number(progressSeconds / 60) + QStringLiteral("분 / 1시간");
}

QString CarouselRules::hint(
    const Decoration& decoration, DecorationLook look, const QDateTime& now, const QTimeZone& zone)
{
    switch (look) {
    case DecorationLook::owned:
        return {};
    case DecorationLook::revealed:
        if (decoration.isInSeason(now, zone))
            return QStringLiteral("이 기간에 포르미와 1시간 함께하면 생겨요");
        return decoration.seasonText() + QStringLiteral(" 모을 수 있어요");
    case DecorationLook::hidden:
        break;
    }
    // A hidden item leaves the switch and gets the season hint.
    return decoration.seasonNameWithIGa() + QStringLiteral(" 오면 알 수 있어요");
}

QString CarouselRules::accessibilityName(const Decoration& decoration, DecorationLook look)
{
    if (look == DecorationLook::hidden)
        return QStringLiteral("아직 모르는 ") + decoration.seasonName() + QStringLiteral(" 장식");
    return decoration.name;
}

QString CarouselRules::slotAccessibilityLabel(
    const Decoration& decoration, DecorationLook look, int r, bool worn, const QString& status)
{
    if (r != 0)
        return accessibilityName(decoration, look) + QStringLiteral(" 보기");
    // Read as the stage shows it: the name, then the badge and the status line where they show.
    QStringList parts {accessibilityName(decoration, look)};
    if (worn)
        parts << wornText;
    if (!status.isEmpty())
        parts << status;
    return parts.join(QStringLiteral(", "));
}

QString CarouselRules::periodLine(const Decoration& decoration, DecorationLook look)
{
    return look == DecorationLook::hidden ? decoration.seasonName() : decoration.periodText();
}

QList<Pixel> CarouselRules::silhouette(const Decoration& decoration)
{
    QList<Pixel> cells;
    const auto add = [&](const QStringList& rows) {
        for (qsizetype y = 0; y < rows.size(); ++y) {
            const QString& row = rows[y];
            for (qsizetype x = 0; x < row.size(); ++x) {
                // A character becomes a cell when it is a key of the decoration's palette; its
                // column and row become x and y.
                if (decoration.palette.contains(QString(row[x])))
                    cells.append({int(x), int(y), QString::fromLatin1(silhouetteColor)});
            }
        }
    };
    add(decoration.rows);
    // Still rows go onto the same grid, with their y counting again from 0.
    if (decoration.stillRows)
        add(*decoration.stillRows);
    return cells;
}

} // namespace kerplin
