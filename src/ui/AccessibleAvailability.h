#pragma once

class QAccessibleInterface;

namespace kerplin {

// Whether assistive technology may use an element. One that reads as unavailable (its widget, or
// a widget it sits in, disabled, or its own state saying so) offers no action and changes
// nothing: no press, no step of a value, no value set, whatever its picture would allow.
class AccessibleAvailability final
{
public:
    static bool isAvailable(const QAccessibleInterface& element);
};

} // namespace kerplin
