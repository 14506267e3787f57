#pragma once

#include "friends/Friend.h"
#include "model/PetSize.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace kerplin {

// One friend's pet window as the director of friends' pets drives it, in desktop coordinates
// (origin at the bottom left, y up). The window never decides where to go; it walks sideways
// with a hopping gait where it is told, roams on its own when told, and closes. It raises
// squished() at a press on the pet and arrived() where a walk ends.
class FriendPetOnScreen : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The panel's frame as it is now (mid-hop while walking).
    virtual QRectF frame() const = 0;
    virtual bool isWalking() const = 0;
    virtual bool isRoaming() const = 0;

    // Puts the panel's bottom-left corner at `origin` at once: the line walks hop up from and
    // land on, and the left edge a walk starts from.
    virtual void place(QPointF origin) = 0;
    // Orders the panel front without taking the focus from anything.
    virtual void present() = 0;
    // Walks to the left edge `x` at the current base line and raises arrived() there. Ends
    // roaming and any walk under way first; a walk that ends so raises nothing. A target within
    // half a point raises arrived() before this returns.
    virtual void walk(double x) = 0;
    // Changes the pet's and panel's size; without `x` the horizontal centre stays, without
    // `baseY` the base line. A walk goes on to the same place relative to the panel; roaming
    // goes on. The size already shown changes nothing.
    virtual void resize(
        PetSize size, std::optional<double> x = std::nullopt, std::optional<double> baseY = std::nullopt)
        = 0;
    // True starts roaming (ending a walk); false ends it, settling the pet on its base line.
    virtual void setRoaming(bool roaming) = 0;
    // Shows the friend's current kind and decoration, and names the pet after the friend.
    virtual void update(const Friend& friend_) = 0;
    // Ends roaming and walking (the walk never arrives) and takes the panel off the screen for
    // good.
    virtual void close() = 0;

Q_SIGNALS:
    // A press on the pet.
    void squished();
    // The walk under way reached its target.
    void arrived();
};

} // namespace kerplin
