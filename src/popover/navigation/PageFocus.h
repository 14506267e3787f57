#pragma once

#include "PopoverPage.h"
#include "ui/FocusHandOver.h"

#include <QString>

#include <array>

class QWidget;

namespace kerplin {

// Where the keyboard goes as the root's pages come and go. A page that comes on screen, or the
// panel opening, puts the focus on the page's first control (a sub-page's "뒤로"); a page coming
// back, on the control that opened the page that left, as a desktop does when a view closes; the
// panel opening again, where the focus was as it closed; a page built anew in place, on the same
// control as before.
class PageFocus final
{
public:
    // `from`, shown in `leaving`, gives way to another page: the control that opened it is the one
    // to come back to.
    void leave(PopoverPage from, const QWidget* leaving);
    // The panel closes on `page`.
    void close(const QWidget* page);
    // Gives the focus to the right control of `page` (the page `which`, on screen), unless one of
    // its controls has it already.
    void focus(PopoverPage which, QWidget* page);

    // Where the focus is on a page about to be built anew; give() puts it back on the new one.
    static FocusHandOver::Spot spotIn(const QWidget* page) { return FocusHandOver::spotIn(page); }
    static bool give(const QWidget* page, const FocusHandOver::Spot& spot);

private:
    // Per page, the key of the control that had the focus when it last left (see FocusHandOver).
    std::array<QString, popoverPageCount> m_returnKeys {};
    // Where the focus was on the page shown as the panel closed.
    FocusHandOver::Spot m_reopenSpot;
};

} // namespace kerplin
