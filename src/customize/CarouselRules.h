#pragma once

#include "model/Decoration.h"
#include "pixel/Pixel.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace kerplin {

// How a decoration shows on the carousel, decided afresh at every drawing.
enum class DecorationLook {
    owned, // earned: worn in full colour, with its falling effect
    revealed, // its season is under way: a grey silhouette and the way to earn it
    hidden, // neither: a "?" and no name
};

// The decoration carousel's rules, apart from any widget: the look of an item, where and how a
// slot sits, what a swipe does, which item comes first, and the texts of the shown item.
class CarouselRules
{
public:
    // The badge beside the worn decoration's name.
    static inline const QString wornText = QStringLiteral("착용 중");

    struct SlotStyle
    {
        double scale = 1;
        double opacity = 1;
        int z = 10; // stacking order: the middle slot on top
        double x = 0; // points from the row's centre
        bool operator==(const SlotStyle&) const = default;
    };

    // Drags shorter than this are clicks.
    static constexpr double dragThreshold = 8;
    // A swipe must travel further than this to step.
    static constexpr double swipeDistance = 30;
    static constexpr int rowHeight = 104;
    static constexpr int spriteScale = 6;

    static DecorationLook look(const Decoration& decoration, const QSet<QString>& owned,
        const QList<Decoration>& catalog, const QDateTime& now, const QTimeZone& zone);

    // The slot at relative position `r` (item index − shown index). Slots three or more places
    // away are invisible and take no clicks.
    static SlotStyle slotStyle(int r);
    // The same between whole positions while the row glides: each property moves linearly from
    // one position's value to the next.
    static SlotStyle slotStyle(double r);
    static bool takesClicks(int r) { return qAbs(r) < 3; }

    // How much of the finger's travel the row follows: a quarter when pulling past an end.
    static double dragFactor(double w, int shown, int count);
    // The step a drag of `w` points ends in, or nothing when the row springs back: more than
    // 30 points to the left shows the next item, to the right the previous one, within the list.
    static std::optional<int> swipeOutcome(double w, int shown, int count);
    // The index a move by `n` from `selected` reaches, clamped to the list.
    static int moveTarget(int selected, int n, int count);

    // The worn item; else the first in season on `now`'s day in `zone`; else 0.
    static int initialSelection(const QList<Decoration>& items, const std::optional<QString>& worn,
        const QDateTime& now, const QTimeZone& zone);

    // The whole minutes of progress ("59분 / 1시간") of a revealed item in season; else empty.
    static QString statusText(const Decoration& decoration, DecorationLook look, qint64 progressSeconds,
        const QDateTime& now, const QTimeZone& zone);
    // How to earn an item that is not owned; empty when owned.
    static QString hint(
        const Decoration& decoration, DecorationLook look, const QDateTime& now, const QTimeZone& zone);
    static QString accessibilityName(const Decoration& decoration, DecorationLook look);
    // The slot's accessibility label: the middle one says what the stage says under it (worn, or
    // its progress), the others invite a look.
    static QString slotAccessibilityLabel(
        const Decoration& decoration, DecorationLook look, int r, bool worn, const QString& status);
    // The line over the row: the season's name for a hidden item, else its window.
    static QString periodLine(const Decoration& decoration, DecorationLook look);

    // The decoration's cells (its rows, then its still rows) in one flat grey.
    static QList<Pixel> silhouette(const Decoration& decoration);
    static constexpr auto silhouetteColor = "#A79C91";
};

} // namespace kerplin
