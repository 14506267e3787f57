#pragma once

#include <QString>

// Every notice posted on the NotificationCenter, by its exact name.
namespace kerplin::notifications {

inline const QString popoverDidOpen = QStringLiteral("KerplinPopoverDidOpen");
inline const QString popoverDidClose = QStringLiteral("KerplinPopoverDidClose");
inline const QString sharePickerWillShow = QStringLiteral("KerplinSharePickerWillShow");
inline const QString sharePickerDidEnd = QStringLiteral("KerplinSharePickerDidEnd");
// User info: "friendID", the friend's id as decimal text.
inline const QString showFriendProfile = QStringLiteral("KerplinShowFriendProfile");
inline const QString showInvite = QStringLiteral("KerplinShowInvite");
// Posted when the API client gives up the tokens.
inline const QString signedOut = QStringLiteral("kerplin.signedOut");

inline const QString friendIDKey = QStringLiteral("friendID");

} // namespace kerplin::notifications
