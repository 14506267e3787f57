#include "EmptyFriendsCard.h"

#include "friends/FriendStore.h"
#include "friends/InviteLinks.h"
#include "friends/InviteTexts.h"
#include "friends/views/InviteActions.h"
#include "friends/views/PetTrio.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/WrappedText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <utility>

namespace kerplin {

EmptyFriendsCard::EmptyFriendsCard(
    FriendStore& store, Published<PetKind>& myPet, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_trio(new PetTrio(myPet(), this))
    , m_title(new WrappedText(title, Font::mulmaru(), Palette::title(), this))
    , m_explanation(new WrappedText(InviteTexts::explanation, Font::chosun(), Palette::subtext(), this))
    , m_actions(new InviteActions(store, false, scheduler, this))
    , m_code(new QLabel(this))
{
    m_explanation->setLineSpacing(InviteTexts::explanationLineSpacing);
    // The card takes the list's place when the last friend goes: a focus coming back to that
    // friend's row lands on its first control.
    FocusHandOver::setReturnKey(m_actions->copyButton(), QStringLiteral("friends:card"));

    auto* caption = new LineText(InviteTexts::myCodeCaption, Font::chosunSmall(), Palette::caption(), this);
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    QFont codeFont = Font::chosun();
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, codeTracking);
    m_code->setFont(codeFont);
    m_code->setTextFormat(Qt::PlainText);
    // In the page's ink; the user can select it to copy the code alone.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(codeSpacing);
    codeRow->addStretch();
    codeRow->addWidget(caption);
    codeRow->addWidget(m_code);
    codeRow->addStretch();

    // Spacing is written out, so the extra room above the controls adds to the gap before them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    layout->addWidget(m_trio, 0, Qt::AlignHCenter);
    layout->addSpacing(spacing);
    layout->addWidget(m_title);
    layout->addSpacing(spacing);
    layout->addWidget(m_explanation);
    layout->addSpacing(spacing + aboveActions);
    layout->addWidget(m_actions);
    layout->addSpacing(spacing);
    layout->addLayout(codeRow);

    store.inviteCode.subscribe(this,
        [this](const QString& code) { m_code->setText(InviteLinks::codeText(code)); },
        {.currentFirst = true});
    myPet.subscribe(this, [this](PetKind kind) { m_trio->setPet(kind); });
}

int EmptyFriendsCard::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

bool EmptyFriendsCard::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShowToParent:
        m_actions->restart();
        m_hiddenInWindow = false;
        break;
    case QEvent::Hide:
        // Hidden inside its window (its box went while the list had friends, or its page was
        // left), as opposed to the whole panel closing, which keeps what the card shows.
        if (!event->spontaneous() && isHiddenInWindow())
            m_hiddenInWindow = true;
        break;
    case QEvent::Show:
        if (std::exchange(m_hiddenInWindow, false))
            m_actions->restart();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool EmptyFriendsCard::isHiddenInWindow() const
{
    for (const QWidget* w = this; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->isHidden())
            return true;
    }
    return false;
}

void EmptyFriendsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(card, Palette::emptyCard().current(this));

    // The dashed line lies inside the edge.
    const qreal inset = dashWidth / 2;
    QPainterPath edge;
    edge.addRoundedRect(
        QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);
    QPen dashes(Palette::dashed().current(this), dashWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt measures dashes in line widths.
    dashes.setDashPattern({dashOn / dashWidth, dashOff / dashWidth});
    dashes.setDashOffset(0);
    dashes.setMiterLimit(10);
    painter.strokePath(edge, dashes);
}

} // namespace kerplin
