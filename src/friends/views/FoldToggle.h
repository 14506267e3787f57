#pragma once

#include "ui/AccessibleControl.h"

#include <QAbstractButton>

namespace kerplin {

// The title line of a group that folds (resting friends, hidden friends): the group's title
// and count at the leading edge, "접기 ▴" or "펼치기 ▾" at the trailing edge. The whole line
// takes clicks; the owner decides what a click folds. Assistive technology meets a button named
// by the title alone that is expandable and, while the group shows, expanded: a screen reader
// says the change of that state, where the trailing text's change would go unheard.
class FoldToggle final : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    explicit FoldToggle(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    // The trailing text for the current state.
    QString foldText() const;

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    void addAccessibleState(QAccessible::State& state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString& name) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    bool m_open = false;
};

} // namespace kerplin
