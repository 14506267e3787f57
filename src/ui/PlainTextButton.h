#pragma once

#include "ui/DynamicColor.h"

#include <QAbstractButton>

namespace kerplin {

// A button that is only its text, in one font and colour, without any bezel; the text's whole
// box takes clicks. A screen reader calls it by its text as a person would read it out.
class PlainTextButton final : public QAbstractButton
{
    Q_OBJECT
public:
    PlainTextButton(
        const QString& text, const QFont& font, const DynamicColor& color, QWidget* parent = nullptr);

    // `text` as it is read out: without the arrow that ends a link's title.
    static QString spokenText(const QString& text);

    // The colour's own alpha times `opacity`.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    const DynamicColor& color() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DynamicColor& m_color;
    double m_opacity = 1.0;
};

} // namespace kerplin
