#pragma once

#include <QPushButton>

namespace kerplin {

// The button beside a rounded field ("확인"): its title in ink on the same
// rounded ground as the field, a deeper ground while held. Disabled, it is drawn dimmed and takes
// no clicks; Tab reaches it, a click leaves the focus in the field.
class FieldButton final : public QPushButton
{
    Q_OBJECT
public:
    static constexpr qreal radius = 8;
    static constexpr int horizontalPadding = 12;
    // The height of the field beside it too.
    static constexpr int height = 30;
    static constexpr double disabledOpacity = 0.45;

    explicit FieldButton(QWidget* parent = nullptr);

    double opacity() const { return isEnabled() ? 1.0 : disabledOpacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kerplin
