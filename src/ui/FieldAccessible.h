#pragma once

class QLineEdit;

namespace kerplin {

// What assistive technology is told of the kit's text fields: what Qt tells of a line edit (its
// text, caret, selection and editing), with every question about a piece of the text answered
// by TextBoundaries, so that no question hangs the program: asked for the word at the end of
// the text, Qt 6.4's own view of a line edit never returns.
class FieldAccessible final
{
public:
    // `field` is told so from now on; called at the end of each field's constructor. A view made
    // for it while it was being built (then still a plain line edit) goes.
    static void adopt(QLineEdit* field);
};

} // namespace kerplin
