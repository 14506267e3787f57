/*
 * Installs a Qt accessibility factory that answers for every QLineEdit with FieldInterface.
 * FieldInterface reports the field's text, caret, selection and state, and passes questions about
 * a piece of the text to TextBoundaries. It never reveals the text of a field whose echo mode is
 * not Normal. Edits made through assistive technology go through replaceAll(), which keeps the
 * field's read-only, enabled and validator rules. install() must run before a field's interface is
 * first asked for, or adopt() must drop the interface Qt already made.
 */
#include "FieldAccessible.h"

#include "ui/TextBoundaries.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QValidator>
#include <QVariant>

namespace kerplin {

namespace {

// Qt's view of a line edit, but for the pieces of its text.
class FieldInterface final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface
{
public:
    explicit FieldInterface(QLineEdit* field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    { }

    // For Value, a hidden or empty text falls back to Qt's own answer for the widget.
    QString text(QAccessible::Text t) const override
    {
        QString text;
        if (t == QAccessible::Value)
            text = shown();
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        // Setting the value goes through the same guards as the editing calls below.
        replaceAll(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (field()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        // Any echo mode other than Normal (Password, NoEcho, PasswordEchoOnEdit) is reported as a
        // password field.
        if (field()->echoMode() != QLineEdit::Normal)
            state.passwordEdit = true;
        state.selectable = true;
        if (field()->hasSelectedText())
            state.selected = true;
        // A popup is reported only when some context menu could still be shown.
        if (field()->contextMenuPolicy() != Qt::NoContextMenu
            && field()->contextMenuPolicy() != Qt::PreventContextMenu)
            state.hasPopup = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The static_cast gives the address of the matching base subobject, which differs from
        // `this` under multiple inheritance.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTextInterface
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // A line edit has at most one selection, so any other index answers 0..0.
        if (index != 0)
            return;
        *start = field()->selectionStart();
        *end = *start + int(field()->selectedText().size());
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        // QLineEdit takes a start and a length, so the end is turned into a length.
        if (index == 0)
            field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        if (start > end)
            return {};
        return shown().mid(start, end - start);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QString text = shown();
        // An offset outside the shown text, or any offset in a hidden field, gets an empty
        // rectangle.
        if (offset < 0 || offset >= text.size())
            return {};
        // Measured from the caret, the one place the field tells in public: the text's own
        // margins, alignment and scrolling are in it.
        const QFontMetrics metrics(field()->font());
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The result is the caret's x shifted by the width between the caret and `offset`. For
        // example, with the caret at 3, its centre at x 40, and offset 5, x is 40 plus the width
        // of characters 3 and 4.
        const int x = caret.center().x() + metrics.horizontalAdvance(text.left(offset))
            - metrics.horizontalAdvance(text.left(field()->cursorPosition()));
        const QRect box(x, caret.top(), metrics.horizontalAdvance(text.mid(offset, 1)), caret.height());
        // The box is in field coordinates and is moved to screen coordinates, as assistive
        // technology expects.
        return box.translated(field()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        // The point arrives in screen coordinates.
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        // Moving the caret scrolls the field to show it: first to the end, then to the start, so
        // the start is shown and the caret is left there.
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }
    // No text attributes are reported; the range is empty at `offset`.
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return piece(&TextBoundaries::before, offset, type, start, end);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return piece(&TextBoundaries::after, offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return piece(&TextBoundaries::at, offset, type, start, end);
    }

    // QAccessibleEditableTextInterface: what typing could do, and nothing in a read-only field.
    void deleteText(int start, int end) override { replaceAll(field()->text().remove(start, end - start)); }
    void insertText(int offset, const QString& text) override
    {
        replaceAll(field()->text().insert(offset, text));
    }
    void replaceText(int start, int end, const QString& text) override
    {
        replaceAll(field()->text().replace(start, end - start, text));
    }

private:
    // widget() is the line edit given to the constructor.
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
    // The text as the field shows it; a hidden one is never told.
    QString shown() const { return field()->echoMode() == QLineEdit::Normal ? field()->text() : QString(); }

    using Finder = TextBoundaries::Range (*)(const QString&, int, QAccessible::TextBoundaryType);
    // Shared by the three textXOffset calls. `find` picks whether the piece comes before, at or
    // after the offset.
    QString piece(Finder find, int offset, QAccessible::TextBoundaryType type, int* start, int* end) const
    {
        // A hidden text reports no range (-1..-1) and no text.
        if (field()->echoMode() != QLineEdit::Normal) {
            *start = *end = -1;
            return {};
        }
        const QString text = field()->text();
        // By Qt's convention -2 is the caret and -1 the text's end.
        if (offset == -2)
            offset = field()->cursorPosition();
        else if (offset == -1)
            offset = int(text.size());
        // The range is handed back through start/end as well as used to cut the returned text.
        const TextBoundaries::Range range = find(text, offset, type);
        *start = range.start;
        *end = range.end;
        return TextBoundaries::slice(text, range);
    }

    // Takes the whole new text, so each edit is checked as a complete result.
    void replaceAll(QString text)
    {
        // Read-only or disabled fields ignore the request silently.
        if (field()->isReadOnly() || !field()->isEnabled())
            return;
        if (const QValidator* validator = field()->validator()) {
            int position = 0;
            // Only Acceptable passes. Intermediate text, which typing could leave in the field, is
            // refused here.
            if (validator->validate(text, position) != QValidator::Acceptable)
                return;
        }
        // setText() emits textChanged but not textEdited.
        field()->setText(text);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    // Any other object gets null, so other factories or Qt's defaults answer for it.
    auto* field = object && object->isWidgetType() ? qobject_cast<QLineEdit*>(object) : nullptr;
    return field ? new FieldInterface(field) : nullptr;
}

} // namespace

void FieldAccessible::install()
{
    // A function-local static is initialised once, so the comma expression installs the factory on
    // the first call only.
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

void FieldAccessible::adopt(QLineEdit* field)
{
    install();
    // Qt caches one interface per object. One made before install() is deleted, so the next query
    // goes through the factories again and gets a FieldInterface.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(field);
    if (made && !dynamic_cast<FieldInterface*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace kerplin
