#pragma once

#include "model/PetKind.h"
#include "model/PetSize.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kerplin {

class AppState;
class PetDisplaySize;
class PetSpriteView;

// The own pet as the panel shows it: the user's kind with the worn decoration, sleepy while the
// user is away, at the display size's scale, standing at the bottom centre of the panel. A press
// on the pet's square and the pointer's movements until release reach the three callbacks.
class PetView : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> onPressBegan;
        std::function<void()> onDragChanged;
        std::function<void()> onDragEnded;
    };
    PetView(AppState& state, PetDisplaySize& display, Callbacks callbacks, QWidget* parent = nullptr);

    // The pet's square within the view: 16 cells at the current scale, centred, 3 cells above
    // the bottom edge.
    QRect petRect() const;
    PetSpriteView* sprite() const { return m_sprite; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void refresh();

    AppState& m_state;
    Callbacks m_callbacks;
    // The values as last delivered: a published field holds a new value only after it is told.
    PetKind m_kind;
    PetSize m_size;
    bool m_away;
    std::optional<QString> m_decorationID;
    PetSpriteView* m_sprite = nullptr;
    bool m_pressing = false;
};

} // namespace kerplin
