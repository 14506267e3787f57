/*
 * Derives what the day box shows from a day and its DayRecord: the title, the working time, worked
 * flags for slots 12 to 47, the band's spoken sentence, and each arrow's state and opacity. It
 * also gives the band's cell and label geometry for a width, which DayBand uses to paint.
 */
#include "DayBoxLook.h"

#include "core/AppState.h"

#include <QLocale>

namespace kerplin {

DayBoxLook DayBoxLook::make(
    QDate day, QDate today, const DayRecord& record, bool canGoBack, bool canGoForward)
{
    DayBoxLook look;
    look.title = titleText(day, today);
    look.timeText = AppState::format(record.seconds);
    for (int i = 0; i < cellCount; ++i)
        look.cells[std::size_t(i)] = record.worked(firstSlot + i);
    look.bandAccessibleName = bandAccessibleText(workedCount(record));
    look.canGoBack = canGoBack;
    look.canGoForward = canGoForward;
    // An arrow that cannot move is drawn at 0.35.
    look.backOpacity = canGoBack ? 1.0 : disabledArrowOpacity;
    look.forwardOpacity = canGoForward ? 1.0 : disabledArrowOpacity;
    return look;
}

QString DayBoxLook::titleText(QDate day, QDate today)
{
    // The Korean short weekday ("월") whatever the user's own locale.
    static const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    const QString date = korean.toString(day, QStringLiteral("M월 d일 (ddd)"));
    return day == today ? todayPrefix + date : date;
}

int DayBoxLook::workedCount(const DayRecord& record)
{
    int count = 0;
    // Each worked slot adds 1; slots before 12 are left out, as in the band.
    for (int slot = firstSlot; slot <= lastSlot; ++slot)
        count += record.worked(slot);
    return count;
}

QString DayBoxLook::bandAccessibleText(int worked)
{
    return QStringLiteral("6시부터 24시까지 30분 칸 36개 중 작업한 칸 %1개").arg(worked);
}

QList<QRectF> DayBoxLook::cellRects(qreal width)
{
    // E.g. a width of 300 gives (300 − 1.5 × 35) / 36 = 6.875 per cell; a width too small for the
    // gaps gives 0, never a negative width.
    const qreal cell = std::max<qreal>((width - cellSpacing * (cellCount - 1)) / cellCount, 0);
    QList<QRectF> rects;
    rects.reserve(cellCount);
    for (int i = 0; i < cellCount; ++i)
        rects << QRectF(i * (cell + cellSpacing), 0, cell, cellHeight);
    return rects;
}

std::array<qreal, 4> DayBoxLook::hourLabelCentres(qreal width)
{
    // The inner two stand over the 12:00 and 18:00 boundaries; the outer two stay inside.
    return {8, width / 3, 2 * width / 3, width - 10};
}

} // namespace kerplin
