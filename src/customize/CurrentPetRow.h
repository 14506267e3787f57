#pragma once

#include <QWidget>

namespace kerplin {

// Stands in for the confirm button while the shown kind is already the user's pet: a check and
// "지금 쓰는 펫이에요" in the caption colour on the stage's fill. Not a button.
class CurrentPetRow final : public QWidget
{
    Q_OBJECT
public:
    static const QString text;

    explicit CurrentPetRow(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(120, 40); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kerplin
