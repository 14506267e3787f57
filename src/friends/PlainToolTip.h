#pragma once

#include <QString>

namespace kerplin {

// A tooltip that shows `text` as it stands. Qt reads a tooltip that looks like markup as rich
// text, so a nickname such as "<b>x</b>" would turn bold; escaped inside a paragraph that keeps
// its spaces, every character shows.
inline QString plainToolTip(const QString& text)
{
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace kerplin
