#pragma once

#include "PopoverAnchor.h"
#include "PopoverPlacement.h"
#include "base/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace kerplin {

class PopoverPanel;
class PopoverView;
class StatusItemController;

// Opens and closes the popover panel and keeps it as tall as its content.
//
// It opens under the tray item (see PopoverPlacement), for a click on the item or when another
// part asks for a friend's profile or the invite page. It closes on a second click, on Escape
// (also while a text field has the keyboard), and when another application becomes active,
// except while the share picker shows; when the picker ends, an open panel takes the keyboard
// back from whatever the share showed. "KerplinPopoverDidOpen" follows every opening once the
// panel shows, "KerplinPopoverDidClose" every closing once it is hidden.
class PopoverPanelController final : public QObject
{
    Q_OBJECT
public:
    // How long after closing because another application became active a click on the item
    // does nothing: on many desktops the press on the tray itself is what activated the other
    // application, and the click that follows would open the panel again.
    static constexpr std::chrono::milliseconds reopenGuard {500};

    // Makes the root on a panel of its own (`panel` is its parent).
    using Root = std::function<PopoverView*(QWidget* panel)>;

    // Builds the hidden panel with the root `makeRoot` makes. It follows `item`'s requests, and
    // openings asked for elsewhere hang from the item too; without one they open at the top
    // right of the screen.
    PopoverPanelController(const Root& makeRoot, StatusItemController* item,
        Scheduler& scheduler = Scheduler::main(), QObject* parent = nullptr);
    ~PopoverPanelController() override;

    PopoverPanel* panel() const { return m_panel.get(); }
    PopoverView* root() const { return m_root; }
    bool isOpen() const;
    bool isSharing() const { return m_sharing; }

    // A click on the item: closes the open panel, else opens it.
    void toggle(const PopoverAnchor& anchor);
    // Places and shows the panel; an open panel stays where it is and takes the keyboard.
    void open(const PopoverAnchor& anchor);
    // Hides the panel; a hidden panel stays as it is.
    void close();

Q_SIGNALS:
    // The panel was closed (hidden); it may open again.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openFromElsewhere();
    void activate();
    void applicationStateChanged(Qt::ApplicationState state);
    void fitToContent(int height);
    bool isInPanel(QObject* object) const;

    Scheduler& m_scheduler;
    QPointer<StatusItemController> m_item;
    // Made by the panel as it is made.
    PopoverView* m_root = nullptr;
    std::unique_ptr<PopoverPanel> m_panel;
    PopoverFixedEdge m_fixedEdge = PopoverFixedEdge::top;
    bool m_sharing = false;
    // Counts openings, so a close decided for one opening cannot close the next.
    quint64 m_openings = 0;
    TimerHandle m_reopenGuard;
};

} // namespace kerplin
