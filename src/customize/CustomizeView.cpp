/*
 * Holds the customize page: a back header over one half, either the pet chooser or the decoration
 * carousel, built anew on each tab change. The half receives makeTabs and puts the returned tab
 * bar on its own stage. Picking a tab calls setTab, which removes the old half and builds the
 * other one.
 */
#include "customize/CustomizeView.h"

#include "base/Children.h"
#include "core/AppState.h"
#include "customize/CustomizeTabBar.h"
#include "customize/CustomizeTabButton.h"
#include "customize/DecorationCarousel.h"
#include "customize/PetChooser.h"
#include "ui/BackHeader.h"

#include <QApplication>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kerplin {

namespace {
constexpr int spacing = 14;
}

CustomizeTab CustomizeView::firstTab(const AppState& state)
{
    // The page opens on decorations while a new one is waiting.
    return state.hasNewDecoration() ? CustomizeTab::decoration : CustomizeTab::pet;
}

CustomizeView::CustomizeView(Services services, CustomizeTab tab, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_tab(tab)
    , m_header(new BackHeader(QStringLiteral("꾸미기"), this))
{
    connect(m_header, &BackHeader::backPressed, this, &CustomizeView::backRequested);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(m_header);
    buildHalf();
}

void CustomizeView::setTab(CustomizeTab tab)
{
    // Asking for the current tab rebuilds nothing and emits nothing.
    if (tab == m_tab)
        return;
    m_tab = tab;
    buildHalf();
    Q_EMIT tabChanged(tab);
}

void CustomizeView::buildHalf()
{
    // A tab pressed by keyboard goes with its bar: the new bar's tab takes the focus on.
    const QWidget* focused = QApplication::focusWidget();
    // Read before the old half is removed, because removing it also removes the focused tab
    // button.
    const bool onTabs = m_tabs && focused && m_tabs->isAncestorOf(focused);
    // The other half goes with its local state (and its tab bar, which lives on its stage).
    Children::remove(m_chooser);
    Children::remove(m_carousel);
    const auto makeTabs = [this](QWidget* stage) {
        m_tabs = new CustomizeTabBar(m_services.state, m_tab, stage);
        // Queued so the click handler on the old bar finishes before setTab removes the half that
        // holds it.
        connect(m_tabs, &CustomizeTabBar::tabPicked, this, &CustomizeView::setTab, Qt::QueuedConnection);
        return m_tabs;
    };
    QWidget* half = nullptr;
    if (m_tab == CustomizeTab::pet) {
        m_chooser = new PetChooser({m_services.state, m_services.catalog, m_services.playSound,
                                       m_services.scheduler, m_services.clock},
            makeTabs, this);
        half = m_chooser;
    } else {
        m_carousel = new DecorationCarousel({m_services.state, m_services.catalog, m_services.playSound,
                                                m_services.scheduler, m_services.clock},
            makeTabs, this);
        half = m_carousel;
    }
    static_cast<QVBoxLayout*>(layout())->addWidget(half);
    // A half added while the page is visible is shown here; one built earlier appears when the
    // page is shown.
    if (isVisible())
        half->show();
    if (onTabs)
        m_tabs->button(m_tab)->setFocus(Qt::OtherFocusReason);
}

int CustomizeView::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void CustomizeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore. Only a show by the program
    // marks the pet picker as seen.
    if (!event->spontaneous())
        m_services.state.hasSeenPetPicker = true;
}

} // namespace kerplin
