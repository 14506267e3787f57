/*
 * Maps each APIMethod to the method text sent on the wire.
 */
#include "APIMethod.h"

namespace kerplin {

QString rawValue(APIMethod method)
{
    switch (method) {
    case APIMethod::get:
        return QStringLiteral("GET");
    case APIMethod::post:
        return QStringLiteral("POST");
    case APIMethod::put:
        return QStringLiteral("PUT");
    case APIMethod::patch:
        return QStringLiteral("PATCH");
    case APIMethod::delete_:
        return QStringLiteral("DELETE");
    }
    // Reached only for a value outside the enumerators, and gives empty text.
    return {};
}

} // namespace kerplin
