#pragma once

#include "ui/DynamicColor.h"

#include <QAbstractButton>

#include <optional>

namespace kerplin {

// A capsule holding one short text, without any bezel: the squish pill and the show-again pill
// of the friends list. The capsule is the button's whole rectangle and takes its clicks. The
// fill and text colours resolve when drawn; the opacity dims the fill only.
class PillButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int pillHeight = 28;

    struct Style
    {
        const DynamicColor& text;
        const DynamicColor& fill;
        // Drawn inside the capsule's edge, 1 point wide.
        const DynamicColor* outline = nullptr;
        int horizontalPadding = 14;
    };

    PillButton(const QString& text, Style style, QWidget* parent = nullptr);

    void setFillOpacity(double opacity);
    double fillOpacity() const { return m_fillOpacity; }
    // The whole pill's opacity, while it fades in or out with its row's hover look.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Style m_style;
    double m_fillOpacity = 1.0;
    double m_opacity = 1.0;
};

} // namespace kerplin
