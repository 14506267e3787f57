#pragma once

#include "base/AnimatedValue.h"
#include "base/Clock.h"
#include "base/Scheduler.h"
#include "customize/CarouselRules.h"
#include "customize/PetBounce.h"
#include "model/Decoration.h"
#include "model/PetKind.h"

#include <QList>
#include <QObject>

#include <functional>

namespace kerplin {

class AppState;

// What the decoration carousel does, apart from drawing: the selected item, the drag offset,
// moves and swipes with their glide, the bounce and its shake counter, wearing and taking off.
// Looks and texts are worked out from the current instant whenever they are asked for.
class DecorationCarouselModel final : public QObject
{
    Q_OBJECT
public:
    using PlaySound = std::function<void(PetKind)>;

    static constexpr Scheduler::Ms bounceAfterMove {160};
    static AnimationCurve glide() { return AnimationCurve::spring(0.38, 0.86); }

    DecorationCarouselModel(AppState& state, QList<Decoration> items, PlaySound playSound,
        Scheduler& scheduler, const Clock& clock, QObject* parent = nullptr);

    const QList<Decoration>& items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    int selected() const { return m_selected; }
    // The selected index within the list (the catalog may have shrunk).
    int shownIndex() const { return std::min(m_selected, std::max(count() - 1, 0)); }
    int shakeCount() const { return m_shakeCount; }
    PetBounce& bounce() { return m_bounce; }
    const PetBounce& bounce() const { return m_bounce; }
    // The clock the glide and the bounce run on.
    const Clock& clock() const { return m_clock; }

    // The shown position as it glides (a fraction between whole indexes) and the drag offset.
    double positionAt(const QDateTime& now) const { return m_position.at(now); }
    double dragXAt(const QDateTime& now) const { return m_dragX.at(now); }
    bool isMoving(const QDateTime& now) const;

    // The item's look, status text and so on at the state's current instant.
    DecorationLook look(const Decoration& decoration) const;
    QString statusText(const Decoration& decoration) const;
    QString hint(const Decoration& decoration) const;
    bool isWorn(const Decoration& decoration) const;

    // The view came on screen: the new-decoration flag clears and the selection starts at the
    // worn item, else the first in season, else the first.
    void comeOnScreen();
    // A slot `r` places from the middle was pressed.
    void pressSlot(int r);
    void moveBy(int n);
    // One step as the end of a swipe takes it (the arrow keys): +1 shows the next item. It moves
    // when that item exists; otherwise the row settles back where it is.
    void step(int n);
    // The finger is `w` points from where the drag began; it lifted there.
    void dragChanged(double w);
    void dragEnded(double w);
    // The action button: wear the shown item (and bounce), or take it off.
    void wearShown();
    void takeOff();

Q_SIGNALS:
    // The selection, the drag or the bounce changed: redraw and keep drawing while it moves.
    void changed();

private:
    void startBounce();
    QDateTime today() const;

    AppState& m_state;
    QList<Decoration> m_items;
    PlaySound m_playSound;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    PetBounce m_bounce;
    int m_selected = 0;
    int m_shakeCount = 0;
    AnimatedValue<double> m_position {0.0};
    AnimatedValue<double> m_dragX {0.0};
};

} // namespace kerplin
