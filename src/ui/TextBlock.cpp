/*
 * Holds the text and sets the font, keeping the accessible name equal to the text. The colour is
 * held by reference, so it must outlive the block.
 */
#include "TextBlock.h"

#include "ui/AccessibleElement.h"

namespace kerplin {

TextBlock::TextBlock(QString text, const QFont& font, const DynamicColor& color, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_color(color)
{
    setFont(font);
    AccessibleElement::setStaticText(this);
    setAccessibleName(m_text);
}

void TextBlock::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

} // namespace kerplin
