#include "customize/CustomizeTabBar.h"

#include "core/AppState.h"
#include "customize/CustomizeTabButton.h"
#include "ui/FocusRingShape.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kerplin {

CustomizeTabBar::CustomizeTabBar(AppState& state, CustomizeTab tab, QWidget* parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_pet(new CustomizeTabButton(CustomizeTab::pet, this))
    , m_decoration(new CustomizeTabButton(CustomizeTab::decoration, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(spacing);
    row->addWidget(m_pet);
    row->addWidget(m_decoration);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
    // A capsule: a focus ring going round the bar follows its ends.
    FocusRingShape::setRadius(this, height() / 2.0);
    setTab(tab);
    for (CustomizeTabButton* button : {m_pet, m_decoration}) {
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // The button toggles its own check on a click; the bar alone says what is selected.
            button->setChecked(button->isSelected());
            Q_EMIT tabPicked(button->tab());
        });
    }
    // The field still holds the old value while it is being delivered: take the delivered one.
    state.hasNewDecoration.subscribe(
        this, [this](bool isNew) { m_decoration->setDot(isNew); }, {.currentFirst = true});
}

void CustomizeTabBar::setTab(CustomizeTab tab)
{
    m_tab = tab;
    m_pet->setSelected(tab == CustomizeTab::pet);
    m_decoration->setSelected(tab == CustomizeTab::decoration);
}

CustomizeTabButton* CustomizeTabBar::button(CustomizeTab tab) const
{
    return tab == CustomizeTab::pet ? m_pet : m_decoration;
}

QSize CustomizeTabBar::sizeHint() const
{
    const QSize button = CustomizeTabButton::frameSize;
    return QSize(padding * 2 + spacing + button.width() * 2, padding * 2 + button.height());
}

void CustomizeTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::surface().current(this));
    const QRectF frame = rect();
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
}

} // namespace kerplin
