#pragma once

#include <QProxyStyle>

namespace kerplin {

// A menu's look over the application's style, for two kinds of item the style draws poorly:
// - a checked choice that has an icon: the style marks it only with a faint sunken frame around
//   the icon. Here it gets a filled dot in the text colour at its trailing edge, and every such
//   choice keeps the room for one.
// - a disabled item, which in this menu is information (the version), not an unavailable choice:
//   it is written in the text colour, readable, and still takes no click.
class MenuMarkStyle final : public QProxyStyle
{
    Q_OBJECT
public:
    static constexpr int markDiameter = 7;
    static constexpr int markRoom = 22;

    MenuMarkStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;

    // Where the mark of a checked choice in `item` lies.
    static QRectF markRect(const QRect& item, Qt::LayoutDirection direction);
};

} // namespace kerplin
