#pragma once

#include "model/RawValue.h"

#include <QString>

#include <array>

namespace kerplin {

// The HTTP method of a service request; the raw value is the method sent. `delete_` carries an
// underscore only because `delete` is taken by the language.
enum class APIMethod { get, post, put, patch, delete_ };

template <>
struct EnumCases<APIMethod>
{
    static constexpr std::array all {
        APIMethod::get, APIMethod::post, APIMethod::put, APIMethod::patch, APIMethod::delete_};
};

// "GET", "POST", "PUT", "PATCH" or "DELETE".
QString rawValue(APIMethod method);

} // namespace kerplin
