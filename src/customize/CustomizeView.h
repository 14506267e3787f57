#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "customize/CustomizeTab.h"
#include "model/Decoration.h"
#include "model/PetKind.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace kerplin {

class AppState;
class BackHeader;
class CustomizeTabBar;
class DecorationCarousel;
class PetChooser;

// The customize page ("꾸미기"): a back header over either the pet chooser or the decoration
// carousel, switched by the tab bar in the stage's corner. Only one half exists at a time, so a
// half that comes back starts afresh. Each time the page comes on screen it records that the
// user has seen the pet picker.
//
// The page only assigns the state's pet kind and worn decoration; storing them and sending them
// to the service follow from the state (the profile sync).
class CustomizeView final : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        AppState& state;
        // The press sound of a kind; callers pass SquishFeedback's.
        std::function<void(PetKind)> playSound;
        QList<Decoration> catalog;
        Scheduler& scheduler;
        const Clock& clock;
    };

    CustomizeView(Services services, CustomizeTab tab, QWidget* parent = nullptr);

    // The tab the page opens on: the decorations while a new one waits, else the pets.
    static CustomizeTab firstTab(const AppState& state);

    CustomizeTab tab() const { return m_tab; }
    void setTab(CustomizeTab tab);
    BackHeader* header() const { return m_header; }
    CustomizeTabBar* tabBar() const { return m_tabs; }
    // The half shown now; the other is null.
    PetChooser* petChooser() const { return m_chooser; }
    DecorationCarousel* carousel() const { return m_carousel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The shown half changed: the page's height may have changed with it.
    void tabChanged(CustomizeTab tab);
    // The back button was pressed.
    void backRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildHalf();

    Services m_services;
    CustomizeTab m_tab;
    BackHeader* m_header;
    CustomizeTabBar* m_tabs = nullptr;
    PetChooser* m_chooser = nullptr;
    DecorationCarousel* m_carousel = nullptr;
};

} // namespace kerplin
