#pragma once

#include <QList>
#include <QString>

#include <limits>
#include <optional>

namespace kerplin {

// One particle of a press's burst (a butter flake, a honey drop, a curl of steam). Positions are
// in cells of the 16 x 16 sprite grid, y growing downward; velocities are in cells per step of
// 1/60 s. A particle holds no state: where it is and how it looks at any age is replayed from
// its start, so drawing is a pure function of the time.
struct SquishParticle
{
    // What happens once the particle reaches the floor (row 13).
    enum class Landing { fade, puddle };

    struct Cell
    {
        int dx = 0;
        int dy = 0;
        QString hex;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    // A rising, swaying column of steam; such a particle ignores the physics fields.
    struct Steam
    {
        int length = 0; // cells in the column
        double phase = 0; // radians
        double rise = 0; // cells per second
        double amplitude = 0; // cells of sideways sway
        double duration = 0; // seconds the column lives
        friend bool operator==(const Steam&, const Steam&) = default;
    };

    // The simulated particle at one age.
    struct State
    {
        double x = 0;
        double y = 0;
        double vy = 0;
        std::optional<double> landedFor; // seconds since landing; nothing while in the air
        QList<std::pair<double, double>> trail; // a honey drop's last positions, the newest last
    };

    // One cell to draw: an integer cell, a colour text and an opacity from 0 to 1.
    struct DrawnCell
    {
        int x = 0;
        int y = 0;
        QString hex;
        double alpha = 1;
        friend bool operator==(const DrawnCell&, const DrawnCell&) = default;
    };

    static constexpr double stepSeconds = 1.0 / 60.0;
    static constexpr double floorRow = 13;

    QList<Cell> cells; // the shape; empty for honey drops and steam, whose shapes are fixed
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double gravity = 0;
    double drag = 1;
    double maxFall = std::numeric_limits<double>::infinity();
    Landing landing = Landing::fade;
    bool isHoney = false;
    std::optional<Steam> steam;

    friend bool operator==(const SquishParticle&, const SquishParticle&) = default;

    // The particle at `age` seconds after its burst (a negative age counts as 0).
    State state(double age) const;
    // The cells drawn at `age` seconds, in drawing order. Cells may have alpha 0.
    QList<DrawnCell> pixels(double age) const;
    // The cells of a steam column standing at (x, y), at `age` seconds.
    static QList<DrawnCell> steamPixels(const Steam& steam, double x, double y, double age);
};

} // namespace kerplin
