#pragma once

#include <QWidget>

#include <functional>

namespace kerplin {

// The window the popover lives in: frameless, translucent, above other windows, off the
// taskbar, and rounded. It takes the keyboard while shown, so Escape and text fields reach it.
// Without a compositing manager translucent pixels would show black, so the window is cut to
// its rounded shape instead. With one, the window's shape on X11 is every pixel the rounded
// outline touches, and the compositor is asked not to add its own shadow, which many draw from
// the window's whole rectangle and so would darken the corners. The focused control wears the
// keyboard's focus ring, tooltips stay inside the panel, and Return presses a focused button as Space does.
class PopoverPanel final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cornerRadius = 28;

    // What fills the panel, made on it (`panel` is its parent).
    using Content = std::function<QWidget*(QWidget* panel)>;

    explicit PopoverPanel(const Content& makeContent);

    QWidget* content() const { return m_content; }

    // Shows the panel at `frame` and makes it the active window.
    void showAt(const QRect& frame);

    // The pixels the panel's rounded outline at `size` covers wholly: its shape without a
    // compositor.
    static QRegion roundedRegion(QSize size);
    // Every device pixel the antialiased outline at `size` covers at all, one rectangle per
    // run in a row.
    static QList<QRect> outlineRects(QSize size, qreal devicePixelRatio);

Q_SIGNALS:
    // Something other than the controller asked the window to close (the window manager's
    // close action): the controller closes it as it closes it otherwise.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static QList<QRect> coveredRects(QSize size, qreal devicePixelRatio, int minAlpha);
    void updateShape();

    QWidget* m_content;
};

} // namespace kerplin
