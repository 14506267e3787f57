/*
 * Lays out a header (the friend's name and a count), a TogetherGrassCanvas and a legend of the
 * lawn levels, with one tooltip bubble above the chart. The day the bubble shows is the canvas's
 * hovered cell if there is one, and otherwise the keyboard-chosen day. Arrow keys move that day
 * while the chart has the focus. Only the keyboard day feeds the accessible description; the
 * accessible name holds the friend and the count. Every paint checks the date again, so the
 * calendar is rebuilt when the day changes.
 */
#include "TogetherGrassView.h"

#include "TogetherGrassCanvas.h"
#include "TogetherTooltip.h"
#include "base/Clock.h"
#include "base/UserCalendar.h"
#include "ui/AccessibleElement.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QKeyEvent>
#include <QPainter>

namespace kerplin {

namespace {
QDate todayIn(const Clock& clock, const UserCalendar& calendar)
{
    // "Today" is the current instant's date in the user's time zone, not the system zone.
    return clock.now().toTimeZone(calendar.timeZone()).date();
}
} // namespace

TogetherGrassView::TogetherGrassView(
    QString friendName, TogetherDays days, const Clock& clock, const UserCalendar& calendar, QWidget* parent)
    : QWidget(parent)
    , m_friendName(std::move(friendName))
    , m_days(std::move(days))
    , m_clock(clock)
    , m_userCalendar(calendar)
    , m_canvas(new TogetherGrassCanvas(
          TogetherCalendar(m_days, todayIn(clock, calendar), calendar.timeZone()), this))
    , m_tooltip(new TogetherTooltip(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    // One sentence for the whole chart; its cells, labels and tooltip are drawing. The day the
    // keys choose is its description.
    AccessibleElement::setSingle(this, QAccessible::Chart);
    connect(m_canvas, &TogetherGrassCanvas::hoveredChanged, this,
        [this](std::optional<QPoint> cell) { showDay(cell ? cell : m_keyDay); });
    // A forced refresh sets the accessible name as soon as the view is built.
    refresh(true);
}

void TogetherGrassView::setFriendName(const QString& name)
{
    if (name == m_friendName)
        return;
    m_friendName = name;
    refresh(true);
}

void TogetherGrassView::setDays(const TogetherDays& days)
{
    if (days == m_days)
        return;
    m_days = days;
    refresh(true);
}

const TogetherCalendar& TogetherGrassView::calendar() const
{
    return m_canvas->calendar();
}

QString TogetherGrassView::headerText() const
{
    return TogetherCalendar::headerText(m_friendName);
}

QString TogetherGrassView::countText() const
{
    return TogetherCalendar::countText(calendar().togetherCount());
}

void TogetherGrassView::refresh(bool force)
{
    const QDate today = todayIn(m_clock, m_userCalendar);
    // Without force, the calendar is rebuilt only once the date has moved on.
    if (!force && today == calendar().today())
        return;
    m_canvas->setCalendar(TogetherCalendar(m_days, today, m_userCalendar.timeZone()));
    setAccessibleName(TogetherCalendar::accessibleText(m_friendName, calendar().togetherCount()));
    // The day chosen keeps its place, within the days the chart now shows.
    if (m_keyDay) {
        // Stepping by zero days resolves the chosen cell again against the rebuilt calendar.
        m_keyDay = calendar().stepped(*m_keyDay, 0);
        // While the pointer rests on a cell, its bubble stays put.
        if (!m_canvas->hovered())
            showDay(m_keyDay);
    }
    update();
}

int TogetherGrassView::headerHeight() const
{
    // The header is as tall as the taller of its two fonts.
    return std::max(QFontMetrics(Font::mulmaru()).height(), QFontMetrics(Font::chosunSmall()).height());
}

int TogetherGrassView::legendHeight() const
{
    return std::max(legendSwatch, QFontMetrics(Font::chosunTiny()).height());
}

QSize TogetherGrassView::sizeHint() const
{
    return {TogetherCalendar::canvasWidth,
        headerHeight() + spacing + TogetherCalendar::canvasHeight + spacing + legendHeight()};
}

void TogetherGrassView::resizeEvent(QResizeEvent*)
{
    // The canvas is centred horizontally and sits one spacing below the header. The bubble moves
    // with it.
    m_canvas->move((width() - TogetherCalendar::canvasWidth) / 2, headerHeight() + spacing);
    placeTooltip();
}

void TogetherGrassView::keyPressEvent(QKeyEvent* event)
{
    int days = 0;
    // Up and Down move by one day within a week's column. Left and Right move a whole column,
    // which is one week of days.
    switch (event->key()) {
    case Qt::Key_Up:
        days = -1;
        break;
    case Qt::Key_Down:
        days = 1;
        break;
    case Qt::Key_Left:
        days = -TogetherCalendar::weekdays;
        break;
    case Qt::Key_Right:
        days = TogetherCalendar::weekdays;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Without a chosen day, the step starts from today's cell.
    m_keyDay = calendar().stepped(m_keyDay.value_or(calendar().todayCell()), days);
    showDay(m_keyDay);
}

void TogetherGrassView::focusInEvent(QFocusEvent* event)
{
    // Said with the chart as the focus comes in: described before the focus event goes out.
    m_keyDay = calendar().todayCell();
    showDay(m_keyDay);
    QWidget::focusInEvent(event);
}

void TogetherGrassView::focusOutEvent(QFocusEvent* event)
{
    // Once the focus has left, clearing the key day empties the description. The bubble then
    // follows only the pointer.
    QWidget::focusOutEvent(event);
    m_keyDay.reset();
    showDay(m_canvas->hovered());
}

void TogetherGrassView::showDay(std::optional<QPoint> day)
{
    // The bubble follows day, but the description always uses the keyboard day.
    m_shownDay = day;
    QString described;
    if (m_keyDay) {
        const TogetherCalendar::Cell cell = calendar().cell(m_keyDay->x(), m_keyDay->y());
        described = TogetherCalendar::tooltipText(cell.date, cell.minutes);
    }
    if (accessibleDescription() != described)
        setAccessibleDescription(described);
    placeTooltip();
}

void TogetherGrassView::placeTooltip()
{
    const std::optional<QPoint> shown = m_shownDay;
    if (!shown) {
        m_tooltip->hide();
        return;
    }
    const TogetherCalendar::Cell cell = calendar().cell(shown->x(), shown->y());
    m_tooltip->setText(TogetherCalendar::tooltipText(cell.date, cell.minutes));
    // The cell's origin is turned into this widget's coordinates by adding the canvas's position.
    const QPoint origin = m_canvas->pos() + TogetherCalendar::cellOrigin(cell.week, cell.weekday);
    const QSize bubble = m_tooltip->bubbleSize();
    // Early weeks open to the right of the cell, later ones to the left, so the bubble stays
    // over the chart.
    const int left
        = cell.week < 8 ? origin.x() - 8 : origin.x() + TogetherCalendar::cellSize + 8 - bubble.width();
    // The bubble's bottom sits 6 above the cell's top.
    m_tooltip->moveBubbleTo(QPoint(left, origin.y() - 6 - bubble.height()));
    // Raising keeps the bubble above the canvas, which is a sibling child.
    m_tooltip->raise();
    m_tooltip->show();
}

void TogetherGrassView::paintEvent(QPaintEvent*)
{
    // A chart left open across midnight moves on to the new day.
    refresh(false);
    QPainter painter(this);
    // The two header texts share their first baseline.
    const QFontMetrics title(Font::mulmaru());
    const QFontMetrics small(Font::chosunSmall());
    // A shared baseline at the larger ascent keeps both texts inside the header.
    const int baseline = std::max(title.ascent(), small.ascent());
    const QString count = countText();
    const int countWidth = small.horizontalAdvance(count);
    const QString name
        = title.elidedText(headerText(), Qt::ElideRight, std::max(0, width() - countWidth - headerSpacing));
    painter.setFont(Font::mulmaru());
    painter.setPen(Palette::title().current(this));
    painter.drawText(QPoint(0, baseline), name);
    painter.setFont(Font::chosunSmall());
    painter.setPen(Palette::subtext().current(this));
    painter.drawText(QPoint(width() - countWidth, baseline), count);

    // The legend, right-aligned under the canvas.
    const QFontMetrics tiny(Font::chosunTiny());
    const QString fewer = QStringLiteral("적게");
    const QString more = QStringLiteral("많이");
    const int levels = TogetherCalendar::levelCount;
    // The row is the fewer text, a padding, one gap, each swatch followed by a gap, another
    // padding, then the more text. So levels swatches take levels gaps in all, counting the one
    // before the first swatch.
    const int rowWidth = tiny.horizontalAdvance(fewer) + legendTextPadding + legendSpacing
        + levels * legendSwatch + (levels - 1) * legendSpacing + legendSpacing + legendTextPadding
        + tiny.horizontalAdvance(more);
    const int top = headerHeight() + spacing + TogetherCalendar::canvasHeight + spacing;
    const int height = legendHeight();
    // Starting at width minus the row width right-aligns the legend.
    int x = width() - rowWidth;
    painter.setFont(Font::chosunTiny());
    painter.setPen(Palette::caption().current(this));
    painter.drawText(QRect(x, top, tiny.horizontalAdvance(fewer), height), Qt::AlignCenter, fewer);
    x += tiny.horizontalAdvance(fewer) + legendTextPadding + legendSpacing;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int level = 0; level < levels; ++level) {
        painter.setBrush(Palette::lawn()[std::size_t(level)].current(this));
        painter.drawRoundedRect(QRectF(x, top + (height - legendSwatch) / 2.0, legendSwatch, legendSwatch),
            legendRadius, legendRadius);
        x += legendSwatch + legendSpacing;
    }
    // The loop has already moved one spacing past the last swatch, so only the padding remains
    // before the more text.
    x += legendTextPadding;
    painter.setPen(Palette::caption().current(this));
    painter.drawText(QRect(x, top, tiny.horizontalAdvance(more), height), Qt::AlignCenter, more);
}

} // namespace kerplin
