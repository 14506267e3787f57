#pragma once

#include <optional>

class QWidget;

namespace kerplin {

// What a control tells the focus ring (and the Tab order) of the shape it draws: by default the
// control's whole rectangle, rounded as a capsule or with 8-point corners, whichever is smaller.
class FocusRingShape final
{
public:
    // The room a ring's line takes round a control's shape: a 2-point gap and the 2-point line.
    // Where it has no room outside its control (at a scrolled list's edge, with a neighbour right
    // beside it) the ring is pulled in over the control's edge, and the control keeps its drawing
    // this far inside.
    static constexpr int reach = 4;
    // What the ring keeps between its line and anything else: its border in the ground colour, and
    // as much room from a list's edge.
    static constexpr int clearance = 2;

    // The corner radius of the drawn shape, where it is neither (a circle, a square text); none
    // gives the default back.
    static void setRadius(QWidget* control, std::optional<double> radius);
    static std::optional<double> radius(const QWidget* control);
    // How far the drawn shape stands inside the control's rectangle on every side (a pet's square
    // inside the room its particles spill into).
    static void setInset(QWidget* control, double inset);
    static double inset(const QWidget* control);

    // Marks an overlay along a scrolled list's edge (its scroll indicator): a ring stays short of
    // it, as of the list's own edge.
    static void setListEdge(QWidget* overlay);
    static bool isListEdge(const QWidget* widget);
};

} // namespace kerplin
