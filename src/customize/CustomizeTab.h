#pragma once

namespace kerplin {

// The two halves of the customize page, in tab order.
enum class CustomizeTab { pet, decoration };

} // namespace kerplin
