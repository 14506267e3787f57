#include "ServiceText.h"

#include <QTextBoundaryFinder>

namespace kerplin::ServiceText {

QString capped(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // A character is at most a few code units but may carry any number of marks: look no
    // further than a bounded prefix, so a huge text costs no more than a short one.
    const QString head = text.left(limit * 8);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    qsizetype end = 0;
    for (qsizetype count = 0; count < limit; ++count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

std::optional<QString> capped(const std::optional<QString>& text, qsizetype limit)
{
    if (!text)
        return std::nullopt;
    return capped(*text, limit);
}

} // namespace kerplin::ServiceText
