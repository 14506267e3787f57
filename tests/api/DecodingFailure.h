#pragma once

#include "api/DecodingError.h"

#include <QString>

namespace kerplin::test {

// The description of the DecodingError that `read` throws, or "no failure".
template <typename Read>
QString decodingFailure(Read&& read)
{
    try {
        read();
    } catch (const DecodingError& error) {
        return error.description;
    }
    return QStringLiteral("no failure");
}

} // namespace kerplin::test
