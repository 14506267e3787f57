#pragma once

#include "ui/DynamicColor.h"

#include <QFont>
#include <QWidget>

namespace kerplin {

// One line of text at the leading edge, in one font and a colour resolved each time it is
// drawn. Text wider than the widget is cut with an ellipsis.
class LineText final : public QWidget
{
    Q_OBJECT
public:
    LineText(QString text, const QFont& font, const DynamicColor& color, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const DynamicColor& color() const { return m_color; }

    // The text as drawn at the present width: whole, or cut with an ellipsis.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    const DynamicColor& m_color;
};

} // namespace kerplin
