#pragma once

#include "popover/navigation/PopoverView.h"
#include "popover/panel/PopoverPanel.h"

#include <QCoreApplication>
#include <QRect>
#include <QTest>

namespace kerplin::test {

// Shows `panel`, which holds `root`, at the height the root's page asks for and waits until it
// is the active window; false when it never became active.
inline bool showActive(PopoverPanel& panel, PopoverView& root)
{
    panel.showAt(QRect(100, 100, PopoverView::frameWidth, root.idealHeight()));
    QCoreApplication::processEvents();
    panel.resize(PopoverView::frameWidth, root.idealHeight());
    panel.activateWindow();
    return QTest::qWaitForWindowActive(&panel);
}

} // namespace kerplin::test
