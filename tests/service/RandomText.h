#pragma once

#include <QString>

namespace kerplin::testservice {

// Unguessable text from the system's random source, in the URL-safe base64 alphabet.
QString randomUrlSafeText(int bytes);
// An invite code: upper-case letters and digits without the easily confused ones.
QString randomInviteCode(int length);

} // namespace kerplin::testservice
