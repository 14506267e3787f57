#pragma once

#include "model/Decoration.h"
#include "model/PetKind.h"

#include <QWidget>

#include <optional>

class QPainter;

namespace kerplin {

// A pet standing still with its decoration (its still-only rows too) and a soft pixel shadow
// under its feet, 16 cells square.
class StillPet final : public QWidget
{
    Q_OBJECT
public:
    StillPet(PetKind kind, std::optional<Decoration> decoration, int scale, QWidget* parent = nullptr);

    // Paints the shadow and the pet into the 16-cell square whose corner is the painter's origin.
    static void paint(
        QPainter& painter, PetKind kind, const std::optional<Decoration>& decoration, int scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PetKind m_kind;
    std::optional<Decoration> m_decoration;
    int m_scale;
};

} // namespace kerplin
