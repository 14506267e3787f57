#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "customize/DecorationCarouselModel.h"

#include <QWidget>

#include <functional>

namespace kerplin {

class RoundedTextButton;
class AppState;
class CarouselRow;
class EmptyDecorationCard;
class FrameTicker;
class InUseBadge;
class LineText;
class WrappedText;

// The decoration half of the customize page: every catalog decoration on a swipeable row with
// the own pet wearing the middle one, its period, name and progress, and under the stage the
// button that wears or takes off an owned decoration, or the way to earn any other. The tab bar
// floats in the stage's top trailing corner. Coming on screen clears the new-decoration flag
// and selects the worn decoration, else the first in season, else the first.
class DecorationCarousel final : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        AppState& state;
        QList<Decoration> catalog;
        DecorationCarouselModel::PlaySound playSound;
        Scheduler& scheduler;
        const Clock& clock;
    };

    // The tab bar rides on the stage's corner: the carousel has it made there.
    using MakeTabs = std::function<QWidget*(QWidget* stage)>;

    DecorationCarousel(Services services, const MakeTabs& makeTabs, QWidget* parent = nullptr);

    DecorationCarouselModel& model() { return m_model; }
    // Nothing while the catalog is empty.
    CarouselRow* row() const { return m_row; }
    QWidget* stage() const { return m_stage; }
    EmptyDecorationCard* emptyCard() const { return m_empty; }
    RoundedTextButton* actionButton() const { return m_action; }
    WrappedText* hintText() const { return m_hint; }
    WrappedText* periodLine() const { return m_period; }
    WrappedText* statusLine() const { return m_status; }
    LineText* nameText() const { return m_name; }
    InUseBadge* wornBadge() const { return m_badge; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Works the texts out again from the state and the current instant.
    void applyTexts();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frame();
    void placeTabs();

    Services m_services;
    DecorationCarouselModel m_model;
    QWidget* m_tabs = nullptr;
    QWidget* m_stage = nullptr;
    EmptyDecorationCard* m_empty = nullptr;
    CarouselRow* m_row = nullptr;
    WrappedText* m_period = nullptr;
    LineText* m_name = nullptr;
    InUseBadge* m_badge = nullptr;
    WrappedText* m_status = nullptr;
    RoundedTextButton* m_action = nullptr;
    WrappedText* m_hint = nullptr;
    QWidget* m_actionRow = nullptr;
    FrameTicker* m_ticker;
};

} // namespace kerplin
