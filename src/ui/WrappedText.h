#pragma once

#include "ui/TextBlock.h"

namespace kerplin {

// Text of a page, centred on its width: it wraps to that width (between words, inside a word
// only when one is wider than the line) and is always as tall as all its lines, with
// `lineSpacing` extra points between lines. An explicit line break starts a new line.
class WrappedText final : public TextBlock
{
    Q_OBJECT
public:
    WrappedText(QString text, const QFont& font, const DynamicColor& color, QWidget* parent = nullptr);

    void setLineSpacing(qreal spacing);
    qreal lineSpacing() const { return m_lineSpacing; }
    // The colour's own alpha times `opacity`.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

    // The number of lines at `width`.
    int lineCount(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout;
    Layout layOut(qreal width) const;

    qreal m_lineSpacing = 0;
    double m_opacity = 1.0;
};

} // namespace kerplin
