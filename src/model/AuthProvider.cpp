/*
 * Names each provider in lower case. Google returns inside the switch; github, and any value
 * outside both cases, reach the final return.
 */
#include "AuthProvider.h"

namespace kerplin {

QString rawValue(AuthProvider provider)
{
    switch (provider) {
    case AuthProvider::google:
        return QStringLiteral("google");
    case AuthProvider::github:
        break;
    }
    return QStringLiteral("github");
}

} // namespace kerplin
