#pragma once

#include <QString>
#include <QWidget>

namespace kerplin {

// A tooltip that shows `text` as it stands. Qt reads a tooltip that looks like markup as rich
// text, so a nickname such as "<b>x</b>" would turn bold; escaped inside a paragraph that keeps
// its spaces, every character shows.
inline QString plainToolTip(const QString& text)
{
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// Gives `widget` the tooltip `text` shown as it stands, and the same plain text as its accessible
// description, which a screen reader would otherwise take from the tooltip's markup.
inline void setPlainToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(plainToolTip(text));
    widget->setAccessibleDescription(text);
}

} // namespace kerplin
