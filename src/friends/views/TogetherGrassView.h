#pragma once

#include "friends/Friend.h"
#include "friends/TogetherCalendar.h"

#include <QPoint>
#include <QWidget>

#include <optional>

namespace kerplin {

class Clock;
class TogetherGrassCanvas;
class TogetherTooltip;
class UserCalendar;

// The together chart of a friend's profile: "<name>와 함께한 날" with the count of days
// together over the last four months, the calendar of seventeen weeks coloured by the minutes
// worked together each day, and the legend. Hovering a day shows its date and time together.
// It draws the day map it is given; loading it is the page's job. Today is read from the clock
// in the calendar's zone when the chart is given new data and whenever it is drawn.
//
// The keyboard reaches the days too: the chart is a Tab stop that starts on today, the arrows
// move a day up and down a column and a week across, and the day chosen shows in the tooltip and
// is the chart's accessible description, which a screen reader says as it changes.
class TogetherGrassView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 10;
    static constexpr int legendSwatch = 11;
    static constexpr int legendSpacing = 3;
    static constexpr int legendTextPadding = 2;
    static constexpr double legendRadius = 3;
    // Between the header's name and the count when the width is short.
    static constexpr int headerSpacing = 8;

    TogetherGrassView(QString friendName, TogetherDays days, const Clock& clock, const UserCalendar& calendar,
        QWidget* parent = nullptr);

    const QString& friendName() const { return m_friendName; }
    void setFriendName(const QString& name);
    const TogetherDays& days() const { return m_days; }
    void setDays(const TogetherDays& days);

    const TogetherCalendar& calendar() const;
    TogetherGrassCanvas* canvas() const { return m_canvas; }
    TogetherTooltip* tooltip() const { return m_tooltip; }
    // The texts of the header's two sides.
    QString headerText() const;
    QString countText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return sizeHint().height(); }

    // The (week, weekday) the keys chose, while the chart has the focus.
    std::optional<QPoint> keyDay() const { return m_keyDay; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int headerHeight() const;
    int legendHeight() const;
    // Rebuilds the calendar for today and the current days when either changed.
    void refresh(bool force);
    // Shows `day` in the tooltip (none: hides it); the keys' day is the chart's description.
    void showDay(std::optional<QPoint> day);
    void placeTooltip();

    QString m_friendName;
    TogetherDays m_days;
    const Clock& m_clock;
    const UserCalendar& m_userCalendar;
    TogetherGrassCanvas* m_canvas;
    TogetherTooltip* m_tooltip;
    std::optional<QPoint> m_keyDay;
    // The day the tooltip shows: the pointer's or the keys', whichever moved last.
    std::optional<QPoint> m_shownDay;
};

} // namespace kerplin
