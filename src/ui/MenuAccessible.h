#pragma once

class QMenu;
class QWidget;

namespace kerplin {

// What assistive technology is told of the program's menus and their items. Qt's own view
// leaves out that an item can be checked (an unchecked option sounds like a command) and never
// says a section's title (a separator with text). Here an item that can be checked says so; the
// choices of an exclusive group (the appearance's three) read as one group of radio buttons,
// labelled by the title of the section they stand in, which a screen reader says as the focus
// enters the group; the rest is as Qt has it.
class MenuAccessible final
{
public:
    // Makes every menu and item made from now on speak so. Called once the application object
    // exists (Qt's own widget views are installed with it, and the last installed is asked
    // first); safe to call more than once.
    static void install();
    // `menu`, from now on, even when a view of Qt's own was made for it before install(); a
    // menu made without a parent hangs on `opener`, the control it opens from.
    static void adopt(QMenu& menu, QWidget* opener = nullptr);
};

} // namespace kerplin
