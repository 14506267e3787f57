#pragma once

#include "core/DayRecord.h"
#include "popover/myprofile/DayBoxLook.h"

#include <QDate>
#include <QWidget>

namespace kerplin {

class Clock;
class DayBand;
class LineText;
class SymbolButton;
class UserCalendar;

// The own profile's box for one day: the date between arrows to the day before and after, the
// day's working time, and its band of half-hours. It keeps nothing of its own: the page hands it
// the day, its record and which arrows may be used, and decides what an arrow's moveRequested
// does.
class DayBox final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 14;
    static constexpr int verticalPadding = 18;
    static constexpr int horizontalPadding = 16;
    static constexpr qreal radius = 14;
    static constexpr int arrowSide = 26;
    static constexpr qreal timePixels = 24;

    // `clock` and `calendar` tell whether the day shown is today.
    DayBox(const Clock& clock, const UserCalendar& calendar, QWidget* parent = nullptr);

    void set(QDate day, const DayRecord& record, bool canGoBack, bool canGoForward);

    QDate day() const { return m_day; }
    const DayRecord& record() const { return m_record; }
    const DayBoxLook& look() const { return m_look; }
    SymbolButton* backArrow() const { return m_back; }
    SymbolButton* forwardArrow() const { return m_forward; }
    LineText* titleText() const { return m_title; }
    LineText* timeText() const { return m_time; }
    DayBand* band() const { return m_band; }

Q_SIGNALS:
    // An arrow was pressed: −1 from the earlier-day arrow, +1 from the later-day one.
    void moveRequested(int days);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void apply();

    const Clock& m_clock;
    const UserCalendar& m_calendar;
    QDate m_day;
    DayRecord m_record;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    DayBoxLook m_look;
    SymbolButton* m_back;
    SymbolButton* m_forward;
    LineText* m_title;
    LineText* m_time;
    DayBand* m_band;
};

} // namespace kerplin
