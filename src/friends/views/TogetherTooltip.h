#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace kerplin {

// The bubble the together chart shows over the cell under the pointer: the day's text in the
// background colour on an ink capsule with a soft shadow. It never takes the pointer, so the
// cells beneath keep their hover. The widget is larger than the bubble by the shadow's margin;
// place it with moveBubbleTo.
class TogetherTooltip final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int paddingX = 10;
    static constexpr int paddingY = 6;
    static constexpr double radius = 8;
    static constexpr double shadowRadius = 8;
    static constexpr int shadowOffsetY = 4;
    // Room around the bubble for its shadow.
    static constexpr int margin = 12;

    explicit TogetherTooltip(QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // The bubble's size for the current text.
    QSize bubbleSize() const;
    // The bubble's rectangle in the parent's coordinates.
    QRect bubbleGeometry() const { return {pos() + QPoint(margin, margin), bubbleSize()}; }
    void moveBubbleTo(QPoint topLeft) { move(topLeft - QPoint(margin, margin)); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QImage m_shadow;
};

} // namespace kerplin
