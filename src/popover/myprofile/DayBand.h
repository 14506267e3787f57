#pragma once

#include "popover/myprofile/DayBoxLook.h"

#include <QWidget>

#include <array>

namespace kerplin {

// The day box's band: a row of 36 half-hour cells from 06:00 to 24:00, the worked ones in the
// strong lawn colour, over an hour scale. One accessible element that names the worked count.
class DayBand final : public QWidget
{
    Q_OBJECT
public:
    explicit DayBand(QWidget* parent = nullptr);

    void setCells(const std::array<bool, DayBoxLook::cellCount>& cells);
    const std::array<bool, DayBoxLook::cellCount>& cells() const { return m_cells; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<bool, DayBoxLook::cellCount> m_cells {};
};

} // namespace kerplin
