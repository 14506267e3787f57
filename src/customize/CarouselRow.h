#pragma once

#include "base/Scheduler.h"
#include "customize/CarouselRules.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace kerplin {

class DecorationCarouselModel;
class FallingLayer;
class StageEffect;
class AppState;

// The carousel's row of slots: the own pet wearing each decoration, the shown one in the
// middle and its neighbours smaller and fainter to both sides. A click on a slot presses it;
// a drag of the mouse, or a sideways scroll of a wheel or touchpad, swipes the row. It takes
// keyboard focus, and Left and Right step through the items as a swipe does. Accessibility
// sees each slot that takes clicks as a button of its own (CarouselAccessible).
class CarouselRow final : public QWidget
{
    Q_OBJECT
public:
    // A touchpad's sideways scroll ends when no scroll came for this long (wheels without
    // scroll phases).
    static constexpr Scheduler::Ms scrollSettle {120};
    // One notch of a wheel, in eighths of a degree.
    static constexpr int wheelNotch = 120;

    CarouselRow(
        AppState& state, DecorationCarouselModel& model, Scheduler& scheduler, QWidget* parent = nullptr);

    // The slot rectangle of item `index` as drawn now (after glide, drag, slot scale and
    // squish), in the row's coordinates.
    QRectF slotRect(int index) const;
    // The item whose slot takes a click at `point`, if any.
    std::optional<int> itemAt(QPointF point) const;
    // The items whose slots take clicks, in list order, and the middle one.
    QList<int> slotItems() const;
    std::optional<int> middleItem() const;
    // A slot's accessible name: "name, status" in the middle, "name 보기" elsewhere.
    QString slotAccessibleName(int item) const;
    // Presses the slot of `item` as a click on it does.
    void pressItem(int item);
    FallingLayer* fallingLayer() const { return m_falling; }

    QSize sizeHint() const override { return QSize(324, CarouselRules::rowHeight); }

    // Redraws and brings the falling effect of the middle slot up to date.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placement
    {
        CarouselRules::SlotStyle style;
        QPointF anchor; // the label's bottom centre
        double scale = 1; // slot scale
        QPointF squish {1, 1};
    };
    Placement placement(int index) const;
    void paintSlot(QPainter& painter, int index) const;
    void updateFalling();
    void endScroll();

    AppState& m_state;
    DecorationCarouselModel& m_model;
    Scheduler& m_scheduler;
    FallingLayer* m_falling = nullptr;
    StageEffect* m_fallingEffect = nullptr;
    QString m_fallingID;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    double m_scrollTravel = 0;
    TimerHandle m_scrollEnd;
};

} // namespace kerplin
