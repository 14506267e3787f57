#pragma once

namespace kerplin {

// The program's accessibility events as a screen reader needs them, mended where Qt's AT-SPI
// bridge gets them wrong:
// - a name or description change goes out with its new text (the bridge sends the object itself
//   where the text belongs, and a screen reader then says nothing), and only when the text
//   really changed (the bridge sends one for every call);
// - a change of the expanded state goes out (the bridge drops it);
// - a focus event goes out only for the control that holds the focus when it is sent: a control
//   that hands the focus on while it takes it (a row passing a backward Tab on to its pill)
//   would otherwise be announced after the one that has it.
// Every other event goes to the bridge as before.
class ScreenReaderEvents final
{
public:
    // Safe to call more than once; the first call installs.
    static void install();
};

} // namespace kerplin
