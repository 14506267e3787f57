/*
 * Static helpers that build and read invite codes.
 */
#include "InviteLinks.h"

#include <QStringList>

namespace kerplin {

QString InviteLinks::codeText(const QString& code)
{
    static const QString unknown = QStringLiteral("\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7");
    return code.isEmpty() ? unknown : code;
}

QString InviteLinks::link(const QUrl& site, const QString& code)
{
    QUrl link = site;
    // An empty site path becomes "/", so the link is "/invite/<code>"; a path "/app" becomes
    // "/app/invite/<code>".
    QString path = link.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/'))
        path += u'/';
    // Example: code "AB/C" is added as "AB%2FC", which the tolerant, already-encoded path keeps as
    // it is.
    path += QStringLiteral("invite/") + QString::fromLatin1(QUrl::toPercentEncoding(code));
    link.setPath(path, QUrl::TolerantMode);
    return link.toString(QUrl::FullyEncoded);
}

QString InviteLinks::codeFromInput(QStringView input)
{
    QStringView text = input.trimmed();
    static const QString marker = QStringLiteral("invite/");
    // The last occurrence wins, so a pasted text that holds several links gives the code of the
    // final one.
    const qsizetype at = text.lastIndexOf(marker, -1, Qt::CaseInsensitive);
    if (at >= 0) {
        text = text.mid(at + marker.size());
        qsizetype end = 0;
        while (end < text.size()) {
            const QChar c = text[end];
            if (c == u'/' || c == u'?' || c == u'#' || c.isSpace())
                break;
            ++end;
        }
        text = text.left(end);
    }
    // Example: "  …/Invite/abc12?x " gives "ABC12"; "abc" with no marker gives "ABC"; empty input
    // gives an empty code.
    return text.trimmed().toString().toUpper();
}

std::optional<QString> InviteLinks::codeFromAppLink(const QUrl& url)
{
    if (url.scheme() != u"kerplin" || url.host() != u"invite")
        return std::nullopt;
    // Query and fragment play no part; empty segments ("invite//CODE") are skipped.
    const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    const QString code = segments.isEmpty() ? QString() : segments.first().trimmed();
    return code.toUpper();
}

} // namespace kerplin
