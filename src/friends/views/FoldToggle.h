#pragma once

#include <QAbstractButton>

namespace kerplin {

// The title line of a group that folds (resting friends, hidden friends): the group's title
// and count at the leading edge, "접기 ▴" or "펼치기 ▾" at the trailing edge. The whole line
// takes clicks; the owner decides what a click folds.
class FoldToggle final : public QAbstractButton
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleName();

    QString m_title;
    bool m_open = false;
};

} // namespace kerplin
