/*
 * A fixed-size, centred nickname field that cuts its committed text to the nickname limit, but not
 * while an input method is still composing, so a syllable being built is left whole.
 */
#include "NicknameField.h"

#include "popover/myprofile/NicknameLimit.h"
#include "ui/Font.h"

#include <QInputMethodEvent>

namespace kerplin {

NicknameField::NicknameField(QWidget* parent)
    : RoundedField(parent)
{
    setFont(Font::chosun());
    setAlignment(Qt::AlignCenter);
    setFixedSize(fieldWidth, fieldHeight);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    // Any change of the committed text: typed, pasted, or set when the editor opens.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_composing)
            applyLimit();
    });
}

void NicknameField::inputMethodEvent(QInputMethodEvent* event)
{
    // Composing ends when the preedit string is empty; the base class then commits the text before
    // the limit sees it.
    m_composing = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
    if (!m_composing)
        applyLimit();
}

void NicknameField::applyLimit()
{
    const QString current = text();
    const QString kept = NicknameLimit::limited(current);
    if (kept == current)
        return;
    // The cursor stays where it was unless the cut text is shorter: a cursor at 12 in a text cut
    // to 10 lands at 10.
    const int cursor = std::min<int>(cursorPosition(), int(kept.size()));
    setText(kept);
    setCursorPosition(cursor);
}

} // namespace kerplin
