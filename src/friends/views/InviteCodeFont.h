#pragma once

#include <QFont>

namespace kerplin {

// The type the own invite code stands in, on the invite page's card and on the profile page: the
// system's monospaced font, medium weight, its letters spread so each reads on its own.
struct InviteCodeFont
{
    static QFont make(int pixels, qreal tracking);
};

} // namespace kerplin
