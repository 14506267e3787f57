#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace kerplin {

// The one visible sign of keyboard focus for every control of a window: a 2-point line in the
// palette's ink, 2 points outside the focused control, so it reads on light and dark pages
// alike and no control has to paint it or leave room for it. It is a child of the window, drawn
// over everything else in it, follows the focused control as it (or anything it sits in) moves,
// and shows only while the keyboard is in use (the last input was a key, as a browser's
// focus-visible): a click hides it until the next key.
//
// The ring is drawn whole inside the room its control owns: within the scrolled lists the
// control sits in, short of the controls and texts beside it (pulled in over the control's own
// edge where there is no room outside it) and around a control laid over it, never across one.
//
// A control whose drawn shape is not its rounded rectangle says so through FocusRingShape, as
// does an overlay along a scrolled list's edge (its scroll indicator), which a ring stays short
// of. One ring per window, made by install().
class FocusRing final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double width = 2.0;
    static constexpr double gap = 2.0;

    // Gives `window` its ring, once; the ring is a child of the window and dies with it.
    static FocusRing* install(QWidget* window);
    static FocusRing* of(const QWidget* window);

    // The control the ring is around now, or null while none shows.
    QWidget* target() const { return m_target; }
    // The ring's rectangle in the target's coordinates, and its corner radius.
    static QRectF ringRect(const QWidget* target);
    static double ringRadius(const QWidget* target);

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
    // Where the ring's line runs and the shapes it keeps off, in the window's coordinates.
    QRectF m_line;
    double m_radius = 0;
    QPainterPath m_keepOff;
};

} // namespace kerplin
