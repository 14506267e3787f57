/*
 * Lays the text out afresh for every question about its size and for every paint. layOut splits
 * the text at line breaks into one QTextLayout per paragraph, wraps each at the given width and
 * stacks all lines with the extra spacing between them. heightForWidth, lineCount, sizeHint and
 * paintEvent all read that one result, so the height measured for a width is the height painted at
 * it. A new spacing asks for new geometry as well as a repaint; a new opacity changes no size and
 * only repaints.
 */
#include "WrappedText.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace kerplin {

// Owns the paragraph layouts, so paintEvent can draw them after layOut returns; `lines` counts
// across all paragraphs.
struct WrappedText::Layout
{
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    int lines = 0;
    qreal height = 0;
    qreal naturalWidth = 0;
};

WrappedText::WrappedText(QString text, const QFont& font, const DynamicColor& color, QWidget* parent)
    : TextBlock(std::move(text), font, color, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setLineSpacing(qreal spacing)
{
    m_lineSpacing = spacing;
    // Spacing changes the height for every width, so the layout must ask again before the repaint.
    updateGeometry();
    update();
}

void WrappedText::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

WrappedText::Layout WrappedText::layOut(qreal width) const
{
    Layout result;
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font());
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            if (result.lines > 0)
                y += m_lineSpacing;
            line.setPosition(QPointF(0, y));
            y += line.height();
            result.naturalWidth = std::max(result.naturalWidth, line.naturalTextWidth());
            ++result.lines;
        }
        layout->endLayout();
        result.paragraphs.push_back(std::move(layout));
    }
    result.height = y;
    return result;
}

int WrappedText::lineCount(int width) const
{
    return layOut(width).lines;
}

int WrappedText::heightForWidth(int width) const
{
    return int(std::ceil(layOut(width).height));
}

QSize WrappedText::sizeHint() const
{
    // Unwrapped: as wide as the longest line.
    const Layout unwrapped = layOut(std::numeric_limits<int>::max() / 4);
    // Both sizes are rounded up, so a natural width of 100.2 gives 101 and the text is never cut
    // short.
    return {int(std::ceil(unwrapped.naturalWidth)), int(std::ceil(unwrapped.height))};
}

QSize WrappedText::minimumSizeHint() const
{
    // Zero width lets a layout squeeze it freely; the height keeps room for one line.
    return {0, fontMetrics().height()};
}

void WrappedText::paintEvent(QPaintEvent*)
{
    QColor color = this->color().current(this);
    // The colour's alpha 0.8 with opacity 0.5 gives 0.4.
    color.setAlphaF(color.alphaF() * m_opacity);
    QPainter painter(this);
    painter.setPen(color);
    const Layout layout = layOut(width());
    // Lines carry their own y positions from layOut, so every paragraph is drawn at the origin.
    for (const auto& paragraph : layout.paragraphs)
        paragraph->draw(&painter, QPointF(0, 0));
}

} // namespace kerplin
