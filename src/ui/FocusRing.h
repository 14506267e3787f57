#pragma once

#include "ui/FocusRingShape.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace kerplin {

// The one visible sign of keyboard focus for every control of a window: a 2-point line in the
// palette's ink, 2 points outside the focused control, with 2-point borders in the window's
// ground colour on both sides, so it reads on light and dark pages alike and over whatever it
// crosses (a picture, the tile a badge lies on), and no control has to paint it. It is a child
// of the window, drawn over everything else in it, follows the focused control as it (or
// anything it sits in) moves, and shows only while the keyboard is in use (the last input was a
// key, as a browser's focus-visible): a click hides it until the next key.
//
// The ring is drawn whole, one closed line, in the room its control owns: within the scrolled
// lists the control sits in (along the way each scrolls), short of the controls and texts beside
// it and a border's width short of a list's edge (pulled in over the control's own edge where
// there is no room outside it, which the control keeps free: FocusRingShape::reach), and round a
// control laid over it, never across one. Its outer border goes as far as that room lets it.
//
// A control whose drawn shape is not its rounded rectangle says so through FocusRingShape, as
// does an overlay along a scrolled list's edge (its scroll indicator). One ring per window, made
// by install().
class FocusRing final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double gap = 2.0;
    static constexpr double width = 2.0;
    static constexpr double border = 2.0;
    static_assert(gap + width == FocusRingShape::reach && border == FocusRingShape::clearance);

    // Gives `window` its ring, once; the ring is a child of the window and dies with it.
    static FocusRing* install(QWidget* window);
    static FocusRing* of(const QWidget* window);

    // The control the ring is around now, or null while none shows.
    QWidget* target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FocusRing(QWidget* window);
    void follow(QWidget* focused);
    void place();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_target;
    bool m_keyboard = false;
    // The middle of the ring's line, and where the ring may draw, in the window's coordinates.
    QPainterPath m_line;
    QPainterPath m_drawn;
};

} // namespace kerplin
