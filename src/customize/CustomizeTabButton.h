#pragma once

#include "customize/CustomizeTab.h"
#include "ui/AccessibleControl.h"

#include <QAbstractButton>

namespace kerplin {

// One tab of the customize page's tab bar: an icon on a capsule that fills when selected, with
// a small green dot over its corner when something new waits on that tab. For accessibility it
// is a page tab, selected while its half is shown, whose press switches as a click does.
class CustomizeTabButton final : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    static constexpr QSize frameSize {32, 24};

    CustomizeTabButton(CustomizeTab tab, QWidget* parent = nullptr);

    CustomizeTab tab() const { return m_tab; }
    // "펫" or "장식": the tooltip and the start of the accessible name.
    QString labelText() const;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setDot(bool dot);
    bool hasDot() const { return m_dot; }

    QSize sizeHint() const override { return frameSize; }

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    void addAccessibleState(QAccessible::State& state) const override;
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override { click(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void updateAccessibility();
    void paintHanger(QPainter& painter, QPointF centre, const QColor& color) const;

    CustomizeTab m_tab;
    bool m_selected = false;
    bool m_dot = false;
};

} // namespace kerplin
