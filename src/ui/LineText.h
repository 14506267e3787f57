#pragma once

#include "ui/TextBlock.h"

namespace kerplin {

// One line of text, at the leading edge or centred, in one font and a colour resolved each time
// it is drawn. Text wider than the widget is cut with an ellipsis.
class LineText final : public TextBlock
{
    Q_OBJECT
public:
    LineText(QString text, const QFont& font, const DynamicColor& color, QWidget* parent = nullptr);

    // Where the line sits across the widget: Qt::AlignLeading (the default) or Qt::AlignHCenter.
    void setAlignment(Qt::Alignment horizontal);

    // The text as drawn at the present width: whole, or cut with an ellipsis.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Alignment m_alignment = Qt::AlignLeading;
};

} // namespace kerplin
