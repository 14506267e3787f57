#pragma once

namespace kerplin {

// The appearance a window is drawn in: the value every dynamic colour resolves against.
enum class Appearance { light, dark };

} // namespace kerplin
