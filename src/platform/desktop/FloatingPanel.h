#pragma once

#include "platform/desktop/FloatingWindow.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

class QImage;

namespace kerplin {

// A borderless, see-through window that floats above ordinary windows on every workspace,
// stays out of task bars and pagers and never takes the focus, not even when clicked. Its
// content fills it.
//
// Transparent pixels need a compositing manager. On X11 without one the panel cuts its window
// to the pixels its content draws (an X Shape bounding region), worked out again after every
// repaint; faint pixels (under half opaque) are left out then.
//
// Where the content says which part of it may take the pointer (setInputArea), the rest of the
// panel lets presses through to whatever lies beneath it, with or without a compositor.
class FloatingPanel : public QWidget, public FloatingWindow
{
    Q_OBJECT
public:
    FloatingPanel();

    // Shows `content`, made with the panel as its parent, as the panel's only child, replacing
    // (and deleting) the one before.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    QRectF frame() const override;
    void setOrigin(QPointF origin) override;
    void setFrame(const QRectF& frame) override;
    std::optional<ScreenInfo> currentScreen() const override;
    void present() override;
    void dismiss() override;
    bool isPresented() const override;

    // Only `area` (in the panel's own coordinates) takes the pointer from now on; none takes
    // the whole panel back. Kept while the panel is hidden and shown again.
    void setInputArea(std::optional<QRect> area);
    std::optional<QRect> inputArea() const { return m_inputArea; }

    // Whether the window is cut to its drawn pixels now.
    bool isShaped() const { return m_shaped; }
    // The drawn pixels of `image` (at least `minAlpha` opaque) as one rectangle per run in a
    // row.
    static QList<QRect> drawnRects(const QImage& image, int minAlpha = 128);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleShapeUpdate();
    void updateShape();
    bool needsShape();
    void applyInputArea();

    QPointer<QWidget> m_content;
    bool m_shapeUpdatePending = false;
    bool m_grabbing = false;
    bool m_shaped = false;
    QList<QRect> m_shapeRects;
    std::optional<QRect> m_inputArea;
    // Asking the server for the compositor costs a round trip: once a second at most.
    QElapsedTimer m_compositorChecked;
    bool m_compositor = false;
};

} // namespace kerplin
