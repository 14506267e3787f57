#pragma once

#include <QString>

namespace kerplin {

// Where this user's sockets live: the session's runtime folder, or, without a usable one, a
// private folder of our own in the user's cache folder. Never a shared place another user could
// have made first.
class RuntimeFolder
{
public:
    // Empty when neither can be used.
    static QString path();
    // `path` as a folder only this user can enter: made (mode 0700) when missing, its mode
    // narrowed when wider; false when it is a link, not a folder, or another user's.
    static bool makePrivate(const QString& path);
};

} // namespace kerplin
