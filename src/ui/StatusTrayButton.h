#pragma once

#include "model/StatusIcon.h"
#include "pixel/Pixel.h"
#include "ui/AccessibleControl.h"

#include <QAbstractButton>
#include <QImage>

#include <optional>

namespace kerplin {

// One button of the status tray: an icon's sprite at one and a half times its size on a 32 x 32
// cell, filled with ink while the icon is the selected one; or, without an icon, the grey cross
// that chooses none, which never looks selected. The whole rectangle takes clicks. Its tooltip
// and accessible name are the icon's label (or "선택 안 함"), and an icon button reports itself
// selected to assistive technology while it is.
class StatusTrayButton final : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    explicit StatusTrayButton(std::optional<StatusIcon> icon, QWidget* parent = nullptr);

    std::optional<StatusIcon> icon() const { return m_icon; }
    bool isSelected() const { return m_selected; }
    // Ignored by the no-icon button.
    void setSelected(bool selected);

    // The sprite's 24 x 24 frame, centred in the cell.
    QRect spriteRect() const;

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    void addAccessibleState(QAccessible::State& state) const override;
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override { click(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<StatusIcon> m_icon;
    QList<Pixel> m_cells;
    QImage m_sprite; // the cells at the screen's pixel ratio, made on first paint
    bool m_selected = false;
};

} // namespace kerplin
