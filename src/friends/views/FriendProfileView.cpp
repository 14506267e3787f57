/*
 * Builds one friend's profile page from a FriendStore and keeps it in step with that store.
 * follow() finds the friend by id in the store's list. apply() turns that friend, the cooling
 * state, the open question and the clock's time into a FriendProfileLook, then pushes each of its
 * fields onto the child widgets. The store's changed signal reaches follow() through a queued
 * call. While the page shows, the together record is requested under a CancelToken held in
 * m_together; hiding the page, switching to another friend or destroying it cancels that token.
 */
#include "FriendProfileView.h"

#include "ProfilePetTile.h"
#include "ProfilePresenceLine.h"
#include "TogetherGrassView.h"
#include "base/Clock.h"
#include "base/UserCalendar.h"
#include "friends/FriendStore.h"
#include "ui/AccessibleElement.h"
#include "ui/BackHeader.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"
#include "ui/PressedButtonStyle.h"
#include "ui/RoundedTextButton.h"
#include "ui/StatusBadge.h"
#include "ui/WrappedText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kerplin {

// Delegates to the full constructor with the system clock, the system calendar and the main
// scheduler.
FriendProfileView::FriendProfileView(FriendStore& store, QString friendID, QWidget* parent)
    : FriendProfileView(
        store, std::move(friendID), Clock::system(), UserCalendar::system(), Scheduler::main(), parent)
{ }

FriendProfileView::FriendProfileView(FriendStore& store, QString friendID, const Clock& clock,
    const UserCalendar& calendar, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_friendID(std::move(friendID))
    , m_clock(clock)
    , m_calendar(calendar)
    , m_header(new BackHeader(FriendProfileLook::title))
    , m_tile(new ProfilePetTile)
    , m_name(new WrappedText({}, Font::mulmaru(), Palette::title()))
    , m_presence(new ProfilePresenceLine)
    , m_squish(new RoundedTextButton(RoundedTextButton::Style::slab(Palette::ink(), 14, 48), {}))
    , m_explanation(new WrappedText({}, Font::chosunSmall(), Palette::caption()))
    , m_grass(new TogetherGrassView({}, {}, clock, calendar))
    , m_divider(new QWidget)
    , m_hide(new PlainTextButton(FriendProfileLook::hideText, Font::chosunSmall(), Palette::caption()))
    , m_unfriend(
          new PlainTextButton(FriendProfileLook::unfriendText, Font::chosunSmall(), Palette::caption()))
    , m_confirmation(new QWidget)
    , m_question(new LineText({}, Font::chosunSmall(), Palette::subtext()))
    , m_confirm(new PlainTextButton(FriendProfileLook::confirmText, Font::chosunSmall(), Palette::ink()))
    , m_cancel(new PlainTextButton(FriendProfileLook::cancelText, Font::chosunSmall(), Palette::caption()))
{
    connect(m_header, &BackHeader::backPressed, this, &FriendProfileView::backRequested);
    // Until the store lists the friend, the page shows a placeholder with only the id and the
    // unnamed name. While m_listed is false, squish, hide and unfriend never reach the store.
    m_friend.id = m_friendID;
    m_friend.name = Friend::unnamed;
    // Made with the squish button as its argument and not kept: the page holds no pointer to it.
    new PressedButtonStyle(m_squish, clock, scheduler);
    m_hide->setToolTip(FriendProfileLook::hideHelp);
    m_divider->setFixedHeight(1);

    // The badge overhangs the stage by 10 below; the gap under the tile counts from the stage.
    auto* profile = new QVBoxLayout;
    profile->setContentsMargins(0, profileTopPadding, 0, 0);
    profile->setSpacing(0);
    profile->addWidget(m_tile, 0, Qt::AlignHCenter);
    profile->addSpacing(tilePaddingBelow + profileSpacing - ProfilePetTile::overhang);
    profile->addWidget(m_name);
    profile->addSpacing(profileSpacing);
    profile->addWidget(m_presence, 0, Qt::AlignHCenter);

    auto* squish = new QVBoxLayout;
    squish->setSpacing(squishSpacing);
    squish->addWidget(m_squish);
    squish->addWidget(m_explanation);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, footerPaddingBelow);
    footer->setSpacing(footerSpacing);
    footer->addStretch(1);
    // The hide and unfriend buttons and the confirmation group share one row between two equal
    // stretches, so whichever of them shows stays centred.
    for (QWidget* item : {static_cast<QWidget*>(m_hide), static_cast<QWidget*>(m_unfriend), m_confirmation})
        footer->addWidget(item, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    // The question and its answers, one group named by the question: a screen reader says it as
    // the focus comes into it.
    auto* confirmation = new QHBoxLayout(m_confirmation);
    confirmation->setContentsMargins(0, 0, 0, 0);
    confirmation->setSpacing(footerSpacing);
    for (QWidget* item : {static_cast<QWidget*>(m_question), static_cast<QWidget*>(m_confirm),
             static_cast<QWidget*>(m_cancel)})
        confirmation->addWidget(item, 0, Qt::AlignVCenter);
    AccessibleElement::setGroup(m_confirmation);
    m_question->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // No margins of its own: the popover frames every page.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_header);
    layout->addLayout(profile);
    layout->addLayout(squish);
    layout->addWidget(m_grass);
    layout->addWidget(m_divider);
    layout->addLayout(footer);

    // The button stays enabled while cooling (apply() only marks it as confirming), so this check
    // is what stops a repeat squish.
    connect(m_squish, &QAbstractButton::clicked, this, [this] {
        if (m_listed && !m_store.isCooling(m_friend.id))
            m_store.sendSquish(m_friend);
    });
    // Hide and unfriend both go through leave(), which acts on the store only for a listed friend
    // and asks to go back in every case.
    connect(m_hide, &QAbstractButton::clicked, this,
        [this] { leave([this](const Friend& shown) { m_store.hide(shown); }); });
    // This only opens the question; the store is changed from m_confirm.
    connect(m_unfriend, &QAbstractButton::clicked, this, [this] { setConfirming(true); });
    connect(m_confirm, &QAbstractButton::clicked, this,
        [this] { leave([this](const Friend& shown) { m_store.unfriend(shown); }); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { setConfirming(false); });

    // The store's fields hold the new values only after the signal: look at them afterwards.
    connect(&m_store, &FriendStore::changed, this, [this] {
        // Queued with this page as context, so follow() runs after the emitting call returns, and
        // a call still pending when the page is destroyed is dropped.
        QMetaObject::invokeMethod(
            this, [this] { follow(); }, Qt::QueuedConnection);
    });
    // The first follow() fills every child from the store before the page is first shown.
    follow();
}

FriendProfileView::~FriendProfileView()
{
    // Cancels any together request still running, so its token does not outlive the page.
    cancelTogether();
}

void FriendProfileView::setFriendID(const QString& friendID)
{
    // For the same id nothing is reset: an open question and a running together request both stay.
    if (friendID == m_friendID)
        return;
    cancelTogether();
    m_friendID = friendID;
    // Starts from a blank Friend, so none of the previous friend's values show before the store
    // lists the new one.
    m_friend = Friend();
    m_friend.id = friendID;
    m_friend.name = Friend::unnamed;
    m_listed = false;
    m_confirmingUnfriend = false;
    follow();
    // A page that is not visible loads the record on its next showEvent instead.
    if (isVisible())
        loadTogether();
}

void FriendProfileView::follow()
{
    // Linear scan by id. With no match, m_friend and m_listed keep their last values, so a friend
    // who left the list stays as last seen.
    for (const Friend& listed : m_store.friends()) {
        if (listed.id == m_friendID) {
            m_friend = listed;
            m_listed = true;
            break;
        }
    }
    apply();
}

void FriendProfileView::apply()
{
    // Rebuilt on every call because it depends on the current time and the cooling state; m_look
    // also backs look().
    m_look = FriendProfileLook::make(
        m_friend, m_store.isCooling(m_friend.id), m_confirmingUnfriend, m_clock.now());
    const FriendProfileLook& look = m_look;

    m_tile->setPet({look.petKind, look.petExpression, 0, 0, look.decoration, true}, look.petOpacity);
    StatusBadge* badge = m_tile->badge();
    badge->setIcon(look.badge);
    badge->setAccessibleName(look.badgeAccessibleName);
    // The badge shows only when the look carries an icon.
    badge->setVisible(look.badge.has_value());
    m_name->setText(look.name);
    m_presence->set(look.presenceText, look.away);
    m_squish->setText(look.squishButtonText);
    // Enabled only once the store has listed the friend; cooling is shown by setConfirming below
    // instead.
    m_squish->setEnabled(m_listed);
    // Cooling, it keeps the focus and reads as unavailable; what it shows is said as its
    // description, as today's mate's pet says it.
    m_squish->setConfirming(!look.squishEnabled);
    m_squish->setAccessibleDescription(look.squishEnabled ? QString() : look.squishButtonText);
    m_squish->setOpacity(look.squishOpacity);
    m_squish->setAccessibleName(look.squishAccessibleName);
    m_explanation->setText(look.explanation);
    m_grass->setFriendName(look.name);
    // The days come from the store's together record for this id, not from the look.
    m_grass->setDays(m_store.together().value(m_friend.id));

    m_question->setText(look.unfriendQuestion);
    // Said once, as the group the focus comes into: the answers carry no copy of it.
    if (m_confirmation->accessibleName() != look.unfriendQuestion)
        m_confirmation->setAccessibleName(look.unfriendQuestion);
    // The question takes the buttons' place, and the keyboard goes to its safe answer, "취소":
    // a second Space never ends a friendship. Answered, it goes back to "친구 끊기".
    if (look.confirmingUnfriend)
        FocusHandOver::replace({m_hide, m_unfriend}, {m_confirmation}, m_cancel);
    else
        FocusHandOver::replace({m_confirmation}, {m_hide, m_unfriend}, m_unfriend);
    // The texts and the swapped footer can change the page's size hint; updateGeometry makes the
    // enclosing layout ask for it again.
    updateGeometry();
}

void FriendProfileView::setConfirming(bool confirming)
{
    // The question state belongs to the page alone: follow() leaves it as it is, and only
    // setFriendID resets it.
    m_confirmingUnfriend = confirming;
    apply();
}

void FriendProfileView::leave(const std::function<void(const Friend&)>& action)
{
    // For an unlisted friend only the back request goes out, so the store is never asked to act on
    // the placeholder.
    if (m_listed)
        action(m_friend);
    Q_EMIT backRequested();
}

void FriendProfileView::showEvent(QShowEvent*)
{
    // Each show starts a fresh request; loadTogether() cancels any earlier one first.
    loadTogether();
}

void FriendProfileView::hideEvent(QHideEvent*)
{
    cancelTogether();
}

void FriendProfileView::loadTogether()
{
    cancelTogether();
    // A new token for each request, so the cancelled one above never covers this one.
    m_together = CancelToken();
    // The store gets its own copy of the friend, so a later change to m_friend does not reach the
    // request.
    Friend shown = m_friend;
    m_store.loadTogether(std::move(shown), *m_together);
}

void FriendProfileView::cancelTogether()
{
    // With no token this does nothing, which lets the destructor, hideEvent and setFriendID each
    // call it.
    if (m_together) {
        m_together->cancel();
        m_together.reset();
    }
}

void FriendProfileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The divider widget draws nothing itself; the page paints the one-point line over the
    // divider's geometry in the palette's colour for this widget.
    painter.fillRect(m_divider->geometry(), Palette::divider().current(this));
}

} // namespace kerplin
