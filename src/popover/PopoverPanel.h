#pragma once

#include <QWidget>

namespace kerplin {

// The window the popover lives in: frameless, translucent, above other windows, off the
// taskbar, and rounded. It takes the keyboard while shown, so Escape and text fields reach it.
// Without a compositing manager translucent pixels would show black, so the window is cut to
// its rounded shape instead.
class PopoverPanel final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cornerRadius = 28;

    // `content` fills the panel; the panel takes it over.
    explicit PopoverPanel(QWidget* content);

    QWidget* content() const { return m_content; }

    // Shows the panel at `frame` and makes it the active window.
    void showAt(const QRect& frame);

    // The panel's rounded outline at `size`, as a region of whole pixels.
    static QRegion roundedRegion(QSize size);

Q_SIGNALS:
    // Something other than the controller asked the window to close (the window manager's
    // close action): the controller closes it as it closes it otherwise.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updateShape();

    QWidget* m_content;
};

} // namespace kerplin
