#pragma once

#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "base/Published.h"
#include "core/AppearanceController.h"
#include "platform/DesktopSettings.h"
#include "popover/navigation/PopoverView.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

namespace kerplin::test {

// A page of a chosen height, standing in for the pages still to come.
class SizedPage : public QWidget
{
public:
    explicit SizedPage(int height)
        : m_height(height)
    { }
    QSize sizeHint() const override { return {PopoverView::pageWidth, m_height}; }
    void setHeight(int height)
    {
        m_height = height;
        updateGeometry();
    }

private:
    int m_height;
};

// Counts the Escape presses that reach the widget it watches.
struct EscapeCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++count;
        return false;
    }
};

// What a popover root needs: desktop settings that never hear from a portal, the appearance,
// virtual time and the sign-in state.
struct PopoverFixture
{
    explicit PopoverFixture(bool signedInAtStart = true)
        : signedIn(signedInAtStart)
    { }

    PopoverView* makeRoot(QWidget* parent = nullptr, PopoverView::PageBuilder build = {})
    {
        return new PopoverView(signedIn, appearance, clock, scheduler, parent, std::move(build));
    }
    // A root made on the panel that asks for it (PopoverPanel, PopoverPanelController).
    auto onPanel()
    {
        return [this](QWidget* panel) { return makeRoot(panel); };
    }

    // The root as it shows once its page has settled: at the height the page asks for.
    static QImage grabSettled(PopoverView& root)
    {
        QCoreApplication::processEvents();
        root.resize(PopoverView::frameWidth, root.idealHeight());
        QCoreApplication::processEvents();
        return root.grab().toImage();
    }

    DesktopSettings desktop {QDBusConnection(QStringLiteral("kerplin-test-no-bus"))};
    AppearanceController appearance {desktop};
    VirtualClock clock;
    VirtualScheduler scheduler {&clock};
    Published<bool> signedIn;
};

} // namespace kerplin::test
