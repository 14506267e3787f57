#pragma once

#include "base/RandomSource.h"
#include "base/Scheduler.h"
#include "model/PetKind.h"
#include "pet/FallingStyle.h"

#include <QWidget>

namespace kerplin {

class FallingModel;
class PixelLayer;

// Hosts one falling effect over a pet: steps it only while shown, shakes the pieces off when
// the shake counter or the kind changes, and draws its cells. Takes no clicks or presses, which
// reach the pet underneath. Hosts make a new layer for another decoration, so that it starts
// a fresh effect.
class FallingLayer : public QWidget
{
    Q_OBJECT
public:
    FallingLayer(FallingStyle style, PetKind kind, int scale, int shakeCount, bool keepsFloor,
        QWidget* parent = nullptr, Scheduler& scheduler = Scheduler::main(),
        RandomSource& random = RandomSource::system());

    const FallingStyle& style() const { return m_style; }
    PetKind kind() const { return m_kind; }
    int shakeCount() const { return m_shakeCount; }
    bool keepsFloor() const { return m_keepsFloor; }
    FallingModel& model() const { return *m_model; }

    // Every change shakes the pieces off.
    void setShakeCount(int count);
    void setKeepsFloor(bool keepsFloor);
    // Shakes the pieces off, then lets them rest on the new kind's head.
    void setKind(PetKind kind);
    void setScale(int scale);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    FallingStyle m_style;
    PetKind m_kind;
    int m_shakeCount;
    bool m_keepsFloor;
    FallingModel* m_model;
    PixelLayer* m_layer;
};

} // namespace kerplin
