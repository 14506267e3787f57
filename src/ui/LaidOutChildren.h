#pragma once

#include "base/Children.h"

#include <QLayout>
#include <QWidget>

// A child that a change replaces while it stands in its parent's layout (a pet of another kind in
// a column): the replacement takes its place in the layout, then the old child goes as
// `Children::replace` lets it.
namespace kerplin::Children {

template <typename Slot, typename W>
void replaceInLayout(Slot& slot, W* replacement)
{
    QWidget* const old = slot;
    Q_ASSERT(old && old->parentWidget() && old->parentWidget()->layout());
    // The layout's item for the old widget is the layout's own, no QObject.
    delete old->parentWidget()->layout()->replaceWidget(old, replacement);
    replace(slot, replacement);
    replacement->show();
}

} // namespace kerplin::Children
