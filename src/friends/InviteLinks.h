#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace kerplin {

// Invite codes in text and addresses: the web link that carries a code, the code in what the
// user typed or pasted, and the code of a kerplin://invite/<code> link. Pure functions.
class InviteLinks
{
public:
    // Stands for an invite code: the code, or six middle dots while none is known.
    static QString codeText(const QString& code);
    // The web link that invites with `code`: the site's "invite/" followed by the code. The code
    // is percent-encoded, so a "/", "?" or "#" in it stays part of the code.
    static QString link(const QUrl& site, const QString& code);
    // The invite code in typed or pasted text: what follows the last "invite/" (any case) up
    // to "/", "?", "#" or white space, else the whole text; trimmed and upper-cased.
    static QString codeFromInput(QStringView input);
    // The code of a kerplin://invite/<code> link, trimmed and upper-cased; empty for an invite
    // link without a code. None for any other address.
    static std::optional<QString> codeFromAppLink(const QUrl& url);
};

} // namespace kerplin
