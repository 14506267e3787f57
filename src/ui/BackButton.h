#pragma once

#include <QAbstractButton>

namespace kerplin {

// The chevron that returns a sub-page to the page before it: a 32 x 32 square, all of which
// takes clicks, with the chevron centred in the foreground colour of its surroundings (the
// popover inks its pages). Tooltip and accessible name "뒤로".
class BackButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int side = 32;

    explicit BackButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kerplin
