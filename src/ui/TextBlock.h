#pragma once

#include "ui/DynamicColor.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace kerplin {

// What the pages' texts share: a text in one font and a colour resolved each time it is drawn,
// read by screen readers as static text named by the text. How it is laid out and drawn is the
// subclass's.
class TextBlock : public QWidget
{
    Q_OBJECT
public:
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const DynamicColor& color() const { return m_color; }

protected:
    TextBlock(QString text, const QFont& font, const DynamicColor& color, QWidget* parent);

private:
    QString m_text;
    const DynamicColor& m_color;
};

} // namespace kerplin
