/*
 * Builds the invite page as a margin-free column of header, card, invite controls and footnote. It
 * keeps them current by subscribing to the store's invite code, the friend list and the user's
 * pet. The back button and a successful join both raise backRequested, and each ShowToParent
 * restarts the controls.
 */
#include "InviteView.h"

#include "friends/FriendStore.h"
#include "friends/InviteLinks.h"
#include "friends/views/InviteActions.h"
#include "friends/views/InviteStage.h"
#include "ui/BackHeader.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/WrappedText.h"

#include <QEvent>
#include <QVBoxLayout>

namespace kerplin {

InviteView::InviteView(FriendStore& store, Published<PetKind>& myPet, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_header(new BackHeader(title, this))
    , m_stage(new InviteStage(myPet(), this))
    , m_actions(new InviteActions(store, true, scheduler, this))
    , m_footnote(new WrappedText({}, Font::chosunSmall(), Palette::caption(), this))
{
    connect(m_header, &BackHeader::backPressed, this, &InviteView::backRequested);
    // No margins of its own: the popover frames every page.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_header);
    layout->addWidget(m_stage);
    layout->addWidget(m_actions);
    layout->addWidget(m_footnote);
    connect(m_actions, &InviteActions::joined, this, &InviteView::backRequested);

    // Given currentFirst, so the code label and the footnote are filled from the store's present
    // values too, not only on later changes.
    store.inviteCode.subscribe(this,
        [this](const QString& code) { m_stage->setCodeText(InviteLinks::codeText(code)); },
        {.currentFirst = true});
    store.friends.subscribe(this,
        [this](const QList<Friend>& friends) { m_footnote->setText(footnoteText(friends.size())); },
        {.currentFirst = true});
    // Given no currentFirst; the card already took myPet() when it was made.
    myPet.subscribe(this, [this](PetKind kind) { m_stage->setPet(kind); });
}

QString InviteView::footnoteText(qsizetype friends)
{
    static const QString anyNumber = QStringLiteral("초대는 몇 명이든 할 수 있어요");
    // A count of zero or less gives the sentence alone; 3 gives "지금 친구 3명 · " before it.
    if (friends <= 0)
        return anyNumber;
    return QStringLiteral("지금 친구 %1명 · ").arg(friends) + anyNumber;
}

int InviteView::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

bool InviteView::event(QEvent* event)
{
    // Shown anew, as the popover's current page: the controls start afresh and take a waiting
    // invite-link code over.
    if (event->type() == QEvent::ShowToParent)
        m_actions->restart();
    // restart has already run when the base class handles the show.
    return QWidget::event(event);
}

} // namespace kerplin
