#pragma once

#include "platform/desktop/FloatingWindow.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QImage;

namespace kerplin {

// A borderless, see-through window that floats above ordinary windows on every workspace,
// stays out of task bars and pagers and never takes the focus, not even when clicked. Its
// content fills it.
//
// Transparent pixels need a compositing manager. On X11 without one the panel cuts its window
// to the pixels its content draws (an X Shape bounding region), worked out again after every
// repaint; faint pixels (under half opaque) are left out then.
class FloatingPanel : public QWidget, public FloatingWindow
{
    Q_OBJECT
public:
    explicit FloatingPanel(QWidget* content = nullptr);

    // Takes `content` as the panel's only child, replacing (and deleting) the one before.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    QRectF frame() const override;
    void setOrigin(QPointF origin) override;
    void setFrame(const QRectF& frame) override;
    std::optional<ScreenInfo> currentScreen() const override;
    void present() override;
    void dismiss() override;
    bool isPresented() const override;

    // Whether the window is cut to its drawn pixels now.
    bool isShaped() const { return m_shaped; }
    // The drawn pixels of `image` (at least half opaque) as one rectangle per run in a row.
    static QList<QRect> drawnRects(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleShapeUpdate();
    void updateShape();
    bool needsShape();

    QPointer<QWidget> m_content;
    bool m_shapeUpdatePending = false;
    bool m_grabbing = false;
    bool m_shaped = false;
    QList<QRect> m_shapeRects;
    // Asking the server for the compositor costs a round trip: once a second at most.
    QElapsedTimer m_compositorChecked;
    bool m_compositor = false;
};

} // namespace kerplin
