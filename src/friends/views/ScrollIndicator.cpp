/*
 * Draws a rounded thumb whose length and position mirror a scroll bar. It repaints whenever the
 * bar's value or range changes and stays transparent to the mouse.
 */
#include "ScrollIndicator.h"

#include "ui/FocusRingShape.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace kerplin {

ScrollIndicator::ScrollIndicator(QScrollBar* bar, QWidget* parent)
    : QWidget(parent)
    , m_bar(bar)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A focus ring around a row stays short of the bar, as of the list's edge.
    FocusRingShape::setListEdge(this);
    setFixedWidth(thickness);
    connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(bar, &QScrollBar::rangeChanged, this, qOverload<>(&QWidget::update));
}

QRect ScrollIndicator::thumbRect() const
{
    // An empty range, or a scroll bar that has been destroyed, gives an empty rect, and then
    // paintEvent draws nothing.
    if (!m_bar || m_bar->maximum() <= m_bar->minimum())
        return {};
    const double page = m_bar->pageStep();
    const double total = page + m_bar->maximum() - m_bar->minimum();
    // Worked example: height 300, page 100 and range 0–200 give a total of 300 and a length of
    // max(18, 100) = 100. A value of 100 gives share 0.5, so the thumb's top is (300−100)·0.5 =
    // 100.
    const int length = std::max(thickness * 6, int(height() * page / total));
    const double share = double(m_bar->value() - m_bar->minimum()) / (m_bar->maximum() - m_bar->minimum());
    return {0, int((height() - length) * share), thickness, length};
}

void ScrollIndicator::paintEvent(QPaintEvent*)
{
    const QRect thumb = thumbRect();
    // An empty thumb skips the painter entirely.
    if (thumb.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::caption().current(this));
    painter.drawRoundedRect(QRectF(thumb), thickness / 2.0, thickness / 2.0);
}

} // namespace kerplin
