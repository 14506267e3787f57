#pragma once

#include <QLineEdit>

namespace kerplin {

// A one-line text field on the pages' rounded ground: a surface with a thin line inside its
// edge, rounded corners, the text (and the placeholder) kept `padding` points in from the sides.
// It draws no frame of the style's own, whose focus frame would be the style's blue: the panel's
// focus ring shows the focus, in ink.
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

private:
    void applyColors();
};

} // namespace kerplin
