#pragma once

#include <QProxyStyle>

namespace kerplin {

// A menu's look over the application's style, for the kinds of item the style draws poorly:
// - a checked item: the style marks a choice that has an icon only with a faint sunken frame
//   around the icon, and a switch with a boxed check at the leading edge, two marks of no family.
//   Here both are marked at the trailing edge in the text colour, a choice of several with a
//   filled dot, a switch with a check of the same size; every checkable item keeps the room for
//   its mark.
// - an item's icon, drawn at `iconSide` (the size the menu's pictures are made for), not at the
//   style's small-icon size.
// - a disabled item, which in this menu is information (the version), not an unavailable choice:
//   it is written in the text colour, readable, and still takes no click.
class MenuMarkStyle final : public QProxyStyle
{
    Q_OBJECT
public:
    static constexpr int markDiameter = 7;
    static constexpr int markRoom = 22;
    static constexpr int iconSide = 24;

    // Made with the widget it is set on as its parent: a widget does not own its style.
    explicit MenuMarkStyle(QObject* parent);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;

    // Where the mark of a checked item in `item` lies.
    static QRectF markRect(const QRect& item, Qt::LayoutDirection direction);
};

} // namespace kerplin
