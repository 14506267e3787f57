#pragma once

#include "core/DayRecord.h"

#include <QDate>
#include <QList>
#include <QRectF>
#include <QString>

#include <array>

namespace kerplin {

// What the day box shows for one day, and where its band's cells and hour labels go for a given
// width. The band covers the half-hours from 06:00 to 24:00 (slots 12 to 47); the slots before
// 06:00 and any bit above 47 are never shown or counted.
struct DayBoxLook
{
    static constexpr int firstSlot = 12;
    static constexpr int lastSlot = 47;
    static constexpr int cellCount = lastSlot - firstSlot + 1;
    static constexpr qreal cellSpacing = 1.5;
    static constexpr qreal cellHeight = 18;
    static constexpr qreal cellRadius = 2;
    static constexpr qreal bandSpacing = 6;
    static constexpr qreal scaleHeight = 12;
    static constexpr double disabledArrowOpacity = 0.35;
    static inline const QString todayPrefix = QStringLiteral("오늘 · ");
    static inline const QString backLabel = QStringLiteral("전날");
    static inline const QString forwardLabel = QStringLiteral("다음 날");
    static inline const std::array<QString, 4> hourLabels {
        QStringLiteral("6시"), QStringLiteral("12시"), QStringLiteral("18시"), QStringLiteral("24시")};

    QString title;
    // The day's working time, "2시간 5분".
    QString timeText;
    // Worked or not, for slots 12 to 47 in order.
    std::array<bool, cellCount> cells {};
    QString bandAccessibleName;
    bool canGoBack = false;
    bool canGoForward = false;
    double backOpacity = 1.0;
    double forwardOpacity = 1.0;

    bool operator==(const DayBoxLook&) const = default;

    static DayBoxLook make(
        QDate day, QDate today, const DayRecord& record, bool canGoBack, bool canGoForward);

    // "8월 31일 (월)", with "오늘 · " before it when `day` is `today`.
    static QString titleText(QDate day, QDate today);
    // The worked half-hours among slots 12 to 47.
    static int workedCount(const DayRecord& record);
    // "6시부터 24시까지 30분 칸 36개 중 작업한 칸 5개".
    static QString bandAccessibleText(int worked);

    // The cells of a band `width` wide, in slot order, in a row whose top is 0.
    static QList<QRectF> cellRects(qreal width);
    // The horizontal centres of the four hour labels under a band `width` wide.
    static std::array<qreal, 4> hourLabelCentres(qreal width);
    // The band's whole height: cells, the gap and the hour scale.
    static constexpr qreal bandHeight = cellHeight + bandSpacing + scaleHeight;
};

} // namespace kerplin
