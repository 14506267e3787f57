#pragma once

class QMenu;
class QWidget;

namespace kerplin {

// The keyboard goes back to the control that opened a menu once the menu closes (by Escape, a
// click beside it or a choice), while that control is still shown to take it: Qt would give it
// to whatever the window last held, or to nothing.
class MenuFocus
{
public:
    static void returnTo(QMenu& menu, QWidget* opener);
};

} // namespace kerplin
