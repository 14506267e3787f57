#pragma once

#include "pet/PetSpriteLook.h"

#include <QWidget>

namespace kerplin {

class StatusBadge;

// A friend's pet on its rounded stage on the profile page, with the status badge sticking out
// of the stage's bottom-right corner. The widget reaches past the stage by the badge's overhang
// on the right, and on the left as well so the stage stays centred where the widget is.
class ProfilePetTile final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int side = 104;
    static constexpr double radius = 24;
    static constexpr int scale = 5;
    static constexpr int badgeSize = 30;
    static constexpr int overhang = 10;

    explicit ProfilePetTile(QWidget* parent = nullptr);

    void setPet(const PetSpriteLook& look, double opacity);
    const PetSpriteLook& pet() const { return m_look; }
    double petOpacity() const { return m_opacity; }
    StatusBadge* badge() const { return m_badge; }
    // The stage's square in the widget.
    QRect stageRect() const { return {overhang, 0, side, side}; }

    QSize sizeHint() const override { return {side + 2 * overhang, side + overhang}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PetSpriteLook m_look;
    QList<Pixel> m_pixels;
    double m_opacity = 1.0;
    StatusBadge* m_badge;
};

} // namespace kerplin
