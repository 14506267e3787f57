#pragma once

#include <QLineEdit>

namespace kerplin {

// The nickname editor's one-line field: centred text on a rounded, bordered surface, held to
// the nickname's length limit. The limit is applied to committed text only: while an input
// method is still composing (a Hangul syllable being built from jamo), the field is left alone
// and the limit applies once the composition is committed.
class NicknameField final : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int fieldWidth = 140;
    static constexpr int fieldHeight = 26;
    static constexpr int horizontalPadding = 8;
    static constexpr qreal radius = 8;
    static inline const QString placeholder = QStringLiteral("닉네임");

    explicit NicknameField(QWidget* parent = nullptr);

    // An input method has text in composition that is not yet part of text().
    bool isComposing() const { return m_composing; }

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLimit();
    void applyColors();

    bool m_composing = false;
};

} // namespace kerplin
