#pragma once

#include "ui/RoundedField.h"

namespace kerplin {

// The nickname editor's one-line field: centred text on the rounded, bordered ground, held to
// the nickname's length limit. The text takes `textWidth`, with the ground's padding on either
// side. The limit is applied to committed text only: while an input method is still composing
// (a Hangul syllable being built from jamo), the field is left alone and the limit applies once
// the composition is committed.
class NicknameField final : public RoundedField
{
    Q_OBJECT
public:
    static constexpr int textWidth = 140;
    static constexpr int horizontalPadding = RoundedField::padding;
    static constexpr int fieldWidth = textWidth + 2 * horizontalPadding;
    static constexpr int fieldHeight = 26;
    static inline const QString placeholder = QStringLiteral("닉네임");

    explicit NicknameField(QWidget* parent = nullptr);

    // An input method has text in composition that is not yet part of text().
    bool isComposing() const { return m_composing; }

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void applyLimit();

    bool m_composing = false;
};

} // namespace kerplin
