#pragma once

#include "ui/DynamicColor.h"

#include <QAbstractButton>

namespace kerplin {

// A small button that is one drawn symbol centred in a square, optionally over a filled circle.
// Disabled, it takes no clicks and is drawn at a lower opacity. Tab reaches it; Space presses it.
class SymbolButton final : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Symbol { chevronLeft, chevronRight, pencil, checkmark, arrowClockwise };
    enum class HitArea { square, circle };

    // `circle`: the fill behind the symbol, or none; `hitArea` circle takes clicks only inside the
    // circle inscribed in the square.
    SymbolButton(Symbol symbol, int side, const DynamicColor& color, const DynamicColor* circle = nullptr,
        HitArea hitArea = HitArea::square, QWidget* parent = nullptr);

    Symbol symbol() const { return m_symbol; }
    // The opacity of the whole button while it is disabled (1 while enabled).
    void setDisabledOpacity(double opacity);
    double disabledOpacity() const { return m_disabledOpacity; }
    double opacity() const { return isEnabled() ? 1.0 : m_disabledOpacity; }

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Symbol m_symbol;
    int m_side;
    const DynamicColor& m_color;
    const DynamicColor* m_circle;
    HitArea m_hitArea;
    double m_disabledOpacity = 0.45;
};

} // namespace kerplin
