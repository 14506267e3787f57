#include "DayBox.h"

#include "base/Clock.h"
#include "base/UserCalendar.h"
#include "popover/myprofile/DayBand.h"
#include "ui/AccessibleElement.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/StageCard.h"
#include "ui/SymbolButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kerplin {

DayBox::DayBox(const Clock& clock, const UserCalendar& calendar, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_calendar(calendar)
    , m_back(new SymbolButton(SymbolButton::Symbol::chevronLeft, arrowSide, Palette::subtext(), nullptr,
          SymbolButton::HitArea::circle))
    , m_forward(new SymbolButton(SymbolButton::Symbol::chevronRight, arrowSide, Palette::subtext(), nullptr,
          SymbolButton::HitArea::circle))
    , m_title(new LineText({}, Font::chosunSmall(), Palette::subtext()))
    , m_time(new LineText({}, Font::make(QStringLiteral("Mulmaru"), timePixels), Palette::ink()))
    , m_band(new DayBand)
{
    for (SymbolButton* arrow : {m_back, m_forward})
        arrow->setDisabledOpacity(DayBoxLook::disabledArrowOpacity);
    // The band reads as one sentence, not as its cells and hour labels.
    AccessibleElement::setSingle(m_band, QAccessible::Chart);
    m_back->setAccessibleName(DayBoxLook::backLabel);
    m_forward->setAccessibleName(DayBoxLook::forwardLabel);
    connect(m_back, &QAbstractButton::clicked, this, [this] { Q_EMIT moveRequested(-1); });
    connect(m_forward, &QAbstractButton::clicked, this, [this] { Q_EMIT moveRequested(1); });

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(m_back);
    header->addStretch(1);
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_forward);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(spacing);
    layout->addLayout(header);
    layout->addWidget(m_time, 0, Qt::AlignHCenter);
    layout->addWidget(m_band);
    set(QDate(), {}, false, false);
}

void DayBox::set(QDate day, const DayRecord& record, bool canGoBack, bool canGoForward)
{
    m_day = day;
    m_record = record;
    m_canGoBack = canGoBack;
    m_canGoForward = canGoForward;
    apply();
}

void DayBox::apply()
{
    const QDate today = m_clock.now().toTimeZone(m_calendar.timeZone()).date();
    m_look = DayBoxLook::make(m_day, today, m_record, m_canGoBack, m_canGoForward);
    m_title->setText(m_look.title);
    m_time->setText(m_look.timeText);
    m_band->setCells(m_look.cells);
    if (m_band->accessibleName() != m_look.bandAccessibleName)
        m_band->setAccessibleName(m_look.bandAccessibleName);
    // The arrow keeps the focus while the day under it changes: the day shown is its
    // description, which a screen reader says as it changes.
    const QString shownDay
        = m_look.timeText.isEmpty() ? m_look.title : m_look.title + QStringLiteral(", ") + m_look.timeText;
    for (SymbolButton* arrow : {m_back, m_forward})
        arrow->setAccessibleDescription(shownDay);
    // An arrow that reaches the end hands the keyboard's focus to the other one, which the user
    // goes on with, rather than to whatever follows the box.
    const auto enable = [](SymbolButton* arrow, bool on, SymbolButton* other) {
        if (!on && arrow->hasFocus() && other->isEnabled())
            other->setFocus(Qt::OtherFocusReason);
        arrow->setEnabled(on);
    };
    enable(m_back, m_look.canGoBack, m_forward);
    enable(m_forward, m_look.canGoForward, m_back);
}

void DayBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StageCard::paint(painter, QRectF(rect()), radius, this);
}

} // namespace kerplin
