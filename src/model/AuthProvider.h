#pragma once

#include "model/RawValue.h"

#include <QString>

#include <array>

namespace kerplin {

// The identity providers a user can sign in with; the raw value names the provider in the
// sign-in page's address and the logo's file.
enum class AuthProvider { google, github };

template <>
struct EnumCases<AuthProvider>
{
    // The order of the sign-in buttons.
    static constexpr std::array all {AuthProvider::google, AuthProvider::github};
};

// "google" or "github".
QString rawValue(AuthProvider provider);

} // namespace kerplin
