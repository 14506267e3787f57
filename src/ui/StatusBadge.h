#pragma once

#include "model/StatusIcon.h"
#include "pixel/Pixel.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace kerplin {

// The round badge at a pet's corner that shows the user's status icon as its sprite, or a grey
// plus when there is none. It only draws what its owner sets: it keeps no state of its own and
// takes no clicks (an owner that wants a button puts the badge inside one).
class StatusBadge final : public QWidget
{
    Q_OBJECT
public:
    // The plus sign on the sprite grid: a vertical bar of columns 7-8 over rows 4-11, then a
    // horizontal bar of rows 7-8 over columns 4-11. The four middle cells are in both bars.
    static const QList<Pixel>& plus();
    // The cells a badge draws for `icon`.
    static QList<Pixel> cells(std::optional<StatusIcon> icon);

    // `size` is the side of the badge's square in points (24 in the friends list, 26 in the
    // popover header, 30 on the profile pages).
    StatusBadge(std::optional<StatusIcon> icon, int size, bool highlighted = false,
        bool showsBackground = true, QWidget* parent = nullptr);

    std::optional<StatusIcon> icon() const { return m_icon; }
    void setIcon(std::optional<StatusIcon> icon);
    int badgeSize() const { return m_size; }
    // The circle takes the ink colour instead of the badge background (the header while its
    // tray is open).
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // Without it the circle is not drawn, but the badge keeps its whole square.
    bool showsBackground() const { return m_showsBackground; }

    // The 16 x 16 sprite's frame, centred in the square.
    QRect spriteRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<StatusIcon> m_icon;
    QList<Pixel> m_cells;
    int m_size;
    bool m_highlighted;
    bool m_showsBackground;
};

} // namespace kerplin
