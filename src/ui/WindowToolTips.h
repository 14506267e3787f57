#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace kerplin {

// Keeps the tooltips of a window's controls inside the window (ToolTipPlacement), for every
// control and for widgets that show their own tips alike: a floating window near the screen's
// edge would otherwise have them hang off its side. A tip wider than the window wraps to its
// width. One per window, made by install().
class WindowToolTips final : public QObject
{
    Q_OBJECT
public:
    // Keeps `window`'s tooltips inside it, once; this dies with the window.
    static WindowToolTips* install(QWidget* window);

    // The tooltip on screen now, or null while none shows.
    static QLabel* shownTip();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowToolTips(QWidget* window);
    void keepInside(QWidget* receiver, QPoint pointer);

    QPointer<QWidget> m_window;
    bool m_delivering = false;
};

} // namespace kerplin
