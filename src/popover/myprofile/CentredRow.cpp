/*
 * Builds a margin-free row with equal stretches at both ends, so widgets keep natural width and
 * sit centred; the caller owns it.
 */
#include "CentredRow.h"

#include <QHBoxLayout>

namespace kerplin {

QHBoxLayout* centredRow(std::initializer_list<QWidget*> widgets, int spacing)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addStretch(1);
    for (QWidget* widget : widgets)
        row->addWidget(widget, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return row;
}

} // namespace kerplin
