#pragma once

#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace kerplin {

// A thin bar at a scrolling list's trailing edge that shows where the view stands in its
// content. It follows a (hidden) scroll bar and takes no clicks, so it overlays the content's
// trailing padding and never takes width from the rows.
class ScrollIndicator final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int thickness = 3;

    explicit ScrollIndicator(QScrollBar* bar, QWidget* parent = nullptr);

    // The thumb's rectangle in the indicator; empty when there is nothing to scroll.
    QRect thumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QScrollBar> m_bar;
};

} // namespace kerplin
