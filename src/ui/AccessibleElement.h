#pragma once

#include <QAccessible>

class QWidget;

namespace kerplin {

// What a drawn widget is to assistive technology. Qt shows every widget of its own drawing as a
// nameless "filler" with each of its parts beside it; these say what it is instead: a text, one
// element that stands for everything drawn inside it (a chart read as one sentence), or a
// decoration that is left out. Each is read when a screen reader asks, so it may change at any
// time.
class AccessibleElement final
{
public:
    // `widget` reads as static text; its accessible name is the text.
    static void setStaticText(QWidget* widget);
    // `widget` with everything inside it is one element of `role`, named by its accessible name;
    // its parts are not listed.
    static void setSingle(QWidget* widget, QAccessible::Role role);
    // `widget` is a group named by its accessible name; its parts are listed.
    static void setGroup(QWidget* widget);
    // `widget` is one page of several shown in turn in one place, named by its accessible name;
    // its parts are listed. A screen reader names the page as the focus comes into it, and says
    // nothing else of it then.
    static void setPage(QWidget* widget);
    // `widget` is decoration: the widget it sits in does not list it.
    static void setDecorative(QWidget* widget);

    static bool isStaticText(const QWidget* widget);
    static bool isDecorative(const QWidget* widget);
    static bool isSingle(const QWidget* widget);
};

} // namespace kerplin
