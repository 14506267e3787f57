/*
 * Lays out the back button and a pixel-font title in one row, forwarding the button's clicks as
 * backPressed.
 */
#include "BackHeader.h"

#include "ui/BackButton.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"

#include <QHBoxLayout>

namespace kerplin {

BackHeader::BackHeader(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_back(new BackButton(this))
    , m_title(new LineText(title, Font::mulmaru(), Palette::title(), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, keeping button and title at the leading edge.
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_back, &QAbstractButton::clicked, this, &BackHeader::backPressed);
}

} // namespace kerplin
