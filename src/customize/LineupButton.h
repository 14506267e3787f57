#pragma once

#include "model/PetKind.h"
#include "ui/AccessibleControl.h"

#include <QAbstractButton>

namespace kerplin {

// One kind in the pet chooser's lineup: its small still sprite, cut at the bottom of its frame,
// and under it a green dot when it is the user's pet. The kinds not shown on the stage are
// dimmed; the dimming is set by the chooser, which animates it.
//
// It is a plain button, not a toggle: pressing it (by click, key or accessibility) only asks the
// chooser to look at the kind, and the chooser marks the kind it shows as selected.
class LineupButton final : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    static constexpr QSize spriteFrame {32, 26};
    static constexpr int scale = 2;
    static constexpr int dot = 5;
    static constexpr int spacing = 4;
    static constexpr double dimmed = 0.45;

    explicit LineupButton(PetKind kind, QWidget* parent = nullptr);

    PetKind kind() const { return m_kind; }
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    // Whether the stage shows this kind (the selected trait).
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    void addAccessibleState(QAccessible::State& state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString& name) override;

    QSize sizeHint() const override
    {
        return QSize(spriteFrame.width(), spriteFrame.height() + spacing + dot);
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    PetKind m_kind;
    bool m_current = false;
    bool m_shown = false;
    double m_opacity = 1;
};

} // namespace kerplin
