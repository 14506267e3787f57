#pragma once

#include "customize/CustomizeTab.h"

#include <QWidget>

namespace kerplin {

class AppState;
class CustomizeTabButton;

// The small bar in a stage's top trailing corner that switches the customize page between its
// pet and decoration halves. The decoration tab's dot follows the state's new-decoration flag.
class CustomizeTabBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int padding = 2;
    static constexpr int spacing = 2;

    CustomizeTabBar(AppState& state, CustomizeTab tab, QWidget* parent = nullptr);

    CustomizeTab tab() const { return m_tab; }
    void setTab(CustomizeTab tab);
    CustomizeTabButton* button(CustomizeTab tab) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // A tab button was pressed.
    void tabPicked(CustomizeTab tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CustomizeTab m_tab;
    CustomizeTabButton* m_pet;
    CustomizeTabButton* m_decoration;
};

} // namespace kerplin
