#pragma once

class QLineEdit;

namespace kerplin {

// What assistive technology is told of the program's one-line text fields, the kit's and those
// of Qt's own dialogs: what Qt tells of a line edit (its text, caret, selection and editing), with
// every question about a piece of the text answered by TextBoundaries, so that no question hangs
// the program: asked for the word at the end of the text, Qt 6.4's own view of a line edit never
// returns.
class FieldAccessible final
{
public:
    // Every line edit made from now on is told so. Called once the application object exists
    // (Qt's own views are installed with it, and the last installed is asked first); safe to call
    // more than once.
    static void install();
    // `field` is told so from now on, even when a view of Qt's own was made for it before
    // install(); the kit's fields call it as they are made.
    static void adopt(QLineEdit* field);
};

} // namespace kerplin
