#pragma once

#include <QAbstractButton>

class QMenu;

namespace kerplin {

// The gear at the foot of the home page: a press opens its menu under it. No bezel and no menu
// arrow, only the gear in the subtext colour.
class SettingsMenuButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr double gearSide = 15;
    static constexpr QSize buttonSize {22, 22};

    explicit SettingsMenuButton(QMenu* menu, QWidget* parent = nullptr);

    QMenu* menu() const { return m_menu; }
    QSize sizeHint() const override { return buttonSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMenu* m_menu;
};

} // namespace kerplin
