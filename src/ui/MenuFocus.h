#pragma once

class QMenu;
class QPoint;
class QWidget;

namespace kerplin {

// How the panel's menus meet the keyboard and assistive technology.
//
// A menu opens from a control named as that control, so a screen reader says which menu came.
// Opened by a key (or by assistive technology) its first item is current at once, spoken, and
// the arrows go on from there; opened by a click, none is, as the desktop's menus do. Closed (by
// Escape, a click beside it or a choice), it gives the keyboard back to the control that opened
// it while that control is still shown to take it: Qt would give it to whatever the window last
// held, or to nothing.
class MenuFocus
{
public:
    static void returnTo(QMenu& menu, QWidget* opener);

    // Lets popup() tell a click on `opener` from a key or an assistive action: called once,
    // before its first press.
    static void watchOpener(QWidget* opener);
    // Opens `menu` at the global point `at` from a watched `opener`.
    static void popup(QMenu& menu, QWidget* opener, const QPoint& at);
    // Opens `menu` at `at` from `opener`, by a pointer or not, as the caller knows (a context
    // menu's event says so).
    static void popup(QMenu& menu, QWidget* opener, const QPoint& at, bool byPointer);
};

} // namespace kerplin
