#pragma once

#include <QLineEdit>

namespace kerplin {

// A one-line text field on the pages' rounded ground: a surface with a thin line inside its
// edge, rounded corners, the text (and the placeholder) kept `padding` points in from the sides.
// It draws no frame of the style's own, whose focus frame would be the style's blue: the panel's
// focus ring shows the focus, in ink. Return is the field's own (it submits through
// returnPressed): it never travels on to the panel, which would press the focused button. Its
// right-click menu wears the panel's menu colours. Assistive technology reads it as Qt's line edit,
// with answers about pieces of its text that always return (see FieldAccessible).
class RoundedField : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr qreal radius = 8;
    static constexpr int padding = 8;

    explicit RoundedField(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyColors();
};

} // namespace kerplin
