/*
 * Builds the signed-in home page: the header, the friends section, today's mate row, the settings
 * rows and a footer with the menu button, all stacked in one vertical layout. The status badge and
 * the tray overlay sit on top of the page and are not part of that layout. StatusTrayRules decides
 * whether the tray is open and whether the badge shows. The page only passes it badge presses,
 * outside presses and picks, and reacts to its openChanged and badgeShownChanged signals. Changes
 * to the state and the friend store are merged through scheduleApply() into one deferred apply(),
 * which refreshes the header, badge, tray selection and mate row.
 */
#include "HomePage.h"

#include "AvatarButton.h"
#include "DividerLine.h"
#include "HomeHeader.h"
#include "SettingsMenu.h"
#include "SettingsMenuButton.h"
#include "SettingsRows.h"
#include "StatusBadgeButton.h"
#include "StatusTrayOverlay.h"
#include "StatusTrayRules.h"
#include "base/Children.h"
#include "core/AppState.h"
#include "core/AuthSession.h"
#include "core/DecorationCatalog.h"
#include "customize/GlimmerbyEntry.h"
#include "friends/FriendStore.h"
#include "friends/views/EmptyFriendsCard.h"
#include "friends/views/FriendsSection.h"
#include "ui/FocusChain.h"
#include "ui/FocusHandOver.h"
#include "ui/StatusTray.h"
#include "ui/StatusTrayButton.h"
#include "ui/StatusTrayGeometry.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kerplin {

HomePage::HomePage(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    // Filling empty callbacks here means every later holder, such as the settings rows and the
    // site action, receives something callable.
    if (!m_services.playSound)
        m_services.playSound = [](PetKind) {};
    if (!m_services.openURL)
        m_services.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    AppState& state = m_services.state;
    FriendStore& friends = m_services.friends;

    // The rules come first because the badge, overlay and tray connections below all target them;
    // they are given only the status and status icon fields.
    m_rules = new StatusTrayRules({state.status, state.statusIcon}, this);
    m_header = new HomeHeader(state, friends, m_services.decorations, this);
    connect(m_header, &HomeHeader::profileRequested, this, &HomePage::profileRequested);
    connect(m_header, &HomeHeader::customizeRequested, this, &HomePage::customizeRequested);

    m_friendsSection = new FriendsSection(friends, m_services.clock, m_services.scheduler, this);
    connect(m_friendsSection, &FriendsSection::inviteRequested, this, &HomePage::inviteRequested);
    // The tray is closed at once and without animation before the friend's profile is asked for,
    // so no tray is left over the page being left.
    connect(m_friendsSection, &FriendsSection::openFriendRequested, this, [this](const Friend& chosen) {
        setTrayOpen(false, false);
        Q_EMIT friendProfileRequested(chosen.id);
    });
    m_friendsSection->setEmptyCard(new EmptyFriendsCard(
        friends, state.petKind, m_services.scheduler, m_friendsSection->emptyCardParent()));

    // The box stays in the layout at all times; applyMate() swaps its one child and hides the box
    // while there is no mate, so the column's order never changes.
    m_mateBox = new QWidget(this);
    auto* mateLayout = new QVBoxLayout(m_mateBox);
    mateLayout->setContentsMargins(0, 0, 0, 0);

    m_settings = new SettingsRows(state, m_services.playSound, m_services.clock, m_services.scheduler, this);

    m_menu = new SettingsMenu({state.appearanceMode, state.notifyOnSquish}, m_services.version, this);
    connect(
        m_menu->siteAction(), &QAction::triggered, this, [this] { m_services.openURL(AppInfo::siteURL()); });
    connect(m_menu->signOutAction(), &QAction::triggered, this, [this] { m_services.auth.signOut(); });
    connect(m_menu->quitAction(), &QAction::triggered, this, &HomePage::quitRequested);
    m_menuButton = new SettingsMenuButton(m_menu, this);
    auto* links = new QHBoxLayout;
    links->setContentsMargins(0, linksPadding, 0, linksPadding);
    links->addStretch(1);
    links->addWidget(m_menuButton);

    // Everything but the friends block keeps to the column; see placeOverlays().
    const auto inColumn = [this](QWidget* widget) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(widget);
        // Each wrapped row is remembered so resizeEvent() can give all of them the same side
        // inset; the friends section is added unwrapped and so keeps the full width.
        m_columnRows << row;
        return row;
    };
    // The links row is built above with its own vertical padding, so it joins the inset list by
    // hand rather than through inColumn.
    m_columnRows << links;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addLayout(inColumn(m_header));
    layout->addLayout(inColumn(new DividerLine(this)));
    layout->addWidget(m_friendsSection);
    layout->addLayout(inColumn(m_mateBox));
    layout->addLayout(inColumn(new DividerLine(this)));
    layout->addLayout(inColumn(m_settings));
    layout->addLayout(links);

    // The badge and the tray lie over the page, outside its layout.
    m_badge = new StatusBadgeButton(this);
    // A badge click only informs the rules; whether the tray opens comes back through openChanged
    // below.
    connect(m_badge, &QAbstractButton::clicked, m_rules, &StatusTrayRules::pressBadge);
    m_overlay = new StatusTrayOverlay(m_services.clock, m_services.scheduler, this);
    connect(m_overlay, &StatusTrayOverlay::pressedOutside, m_rules, &StatusTrayRules::pressOutside);
    connect(m_overlay->tray(), &StatusTray::picked, this,
        [this](std::optional<StatusIcon> icon) { m_rules->pick(icon); });

    connect(m_rules, &StatusTrayRules::openChanged, this, [this](bool open, bool animated) {
        // Asked before the tray hides, which takes the focus from it.
        const QWidget* focused = window()->focusWidget();
        const bool focusInTray = focused && m_overlay->tray()->isAncestorOf(focused);
        m_overlay->setOpen(open, animated);
        // apply() runs after the overlay changes so the badge's look reads the new open state from
        // m_rules->isOpen().
        apply();
        // Focus moves only after the tray has been opened or closed, because moveFocusWithTray()
        // checks which tray buttons are visible.
        moveFocusWithTray(open, focusInTray);
        Q_EMIT trayOpenChanged(open);
    });
    connect(m_rules, &StatusTrayRules::badgeShownChanged, this, [this](bool shown) {
        // The overlay is created after the badge and so stacks above it; raising keeps the shown
        // badge on top.
        m_badge->setVisible(shown);
        if (shown)
            m_badge->raise();
    });
    // Sets the badge's first visibility directly rather than waiting for badgeShownChanged.
    m_badge->setVisible(m_rules->showsBadge());
    // A move or resize of either the header or the avatar shifts the avatar corner the badge is
    // placed from, so both are watched.
    m_header->avatar()->installEventFilter(this);
    m_header->installEventFilter(this);

    // The stores deliver a change before they hold it: look at them once the change is done.
    // What apply() reads of the state: the header's pet, name, dot and today's time, the badge
    // and the mate row.
    subscribeEach(
        this, [this] { scheduleApply(); }, state.petKind, state.status, state.statusIcon,
        state.wornDecorationID, state.nickname, state.hasNewDecoration, state.day.todaySeconds);
    connect(&friends, &FriendStore::changed, this, &HomePage::scheduleApply);
    // The first apply is synchronous, so the page is filled before it is first shown rather than
    // one event-loop turn later.
    apply();
}

bool HomePage::isTrayOpen() const
{
    return m_rules->isOpen();
}

void HomePage::setTrayOpen(bool open, bool animated)
{
    m_rules->setOpen(open, animated);
}

int HomePage::heightForWidth(int width) const
{
    // The column's inset changes no height.
    if (layout()->hasHeightForWidth())
        return layout()->totalHeightForWidth(width);
    // Without height-for-width in the layout, the size hint's height holds for every width.
    return layout()->totalSizeHint().height();
}

QSize HomePage::sizeHint() const
{
    // Before the first resize, width() is 0, so the height is measured at 324, which equals
    // columnWidth.
    return {QWidget::sizeHint().width(), heightForWidth(width() > 0 ? width() : 324)};
}

void HomePage::scheduleApply()
{
    // Any number of changes in one event-loop turn collapse into one apply(): the first change
    // queues the zero-delay timer, and later ones return here until it fires.
    if (m_applyPending)
        return;
    m_applyPending = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before apply() runs, so a change delivered during apply() queues
        // another pass instead of being dropped.
        m_applyPending = false;
        apply();
    });
}

void HomePage::apply()
{
    const AppState& state = m_services.state;
    m_header->apply();
    // The badge's look depends on both the chosen icon and whether the tray is open.
    m_badge->setLook(state.statusIcon(), m_rules->isOpen());
    m_overlay->tray()->setSelected(state.statusIcon());
    applyMate();
}

void HomePage::applyMate()
{
    const AppState& state = m_services.state;
    const std::optional<Friend> mate = m_services.friends.todayMate();
    const PetKind myPet = state.petKind();
    // The row shows fixed values: a new row for new ones.
    const std::optional<QString> decorationID = state.wornDecorationID();
    // The row is rebuilt only when the mate, the pet or the worn decoration differs. For example,
    // a friends change that leaves all three the same keeps the existing row.
    if (m_mateRow && mate && m_mateRow->mate() == *mate && m_mateRowPet == myPet
        && m_mateRowDecoration == decorationID)
        return;
    // The old row is removed whether or not there is a new mate, so a vanished mate leaves the box
    // empty and hidden.
    Children::remove(m_mateRow);
    if (mate) {
        m_mateRow
            = new GlimmerbyEntry(myPet, DecorationCatalog::find(m_services.decorations, decorationID), *mate);
        connect(m_mateRow, &QAbstractButton::clicked, this, &HomePage::glimmerbyRequested);
        FocusHandOver::setReturnKey(m_mateRow, QStringLiteral("glimmerby"));
        m_mateRowPet = myPet;
        m_mateRowDecoration = decorationID;
        m_mateBox->layout()->addWidget(m_mateRow);
    }
    m_mateBox->setVisible(mate.has_value());
}

void HomePage::placeOverlays()
{
    AvatarButton* avatar = m_header->avatar();
    // Maps the avatar's bottom-trailing corner into page coordinates. For example, with the corner
    // at (80,70), badgeOffset 9 and a badge side of 20, the centre is (89,79) - (10,10) = (79,69),
    // and the badge's top-left is (69,59).
    const QPoint corner = avatar->mapTo(this, QPoint(avatar->width(), avatar->height()));
    const QPoint centre = corner + QPoint(badgeOffset, badgeOffset)
        - QPoint(StatusBadgeButton::side, StatusBadgeButton::side) / 2;
    m_badge->move(centre - QPoint(StatusBadgeButton::side, StatusBadgeButton::side) / 2);
    // The overlay spans the whole page so it can report presses that land outside the tray.
    m_overlay->setGeometry(rect());
    // The caret stands under the badge's centre.
    m_overlay->tray()->moveFrameTo(QPoint(centre.x() - int(StatusTrayGeometry::shape().caretX), trayTop));
}

int HomePage::columnInset(int width)
{
    // Half the width beyond the column, clamped. For example, width 340 gives (340-324)/2 = 8,
    // while width 300 gives -12, clamped to 0; the result never exceeds FriendsSection::bleed.
    return std::clamp((width - columnWidth) / 2, 0, FriendsSection::bleed);
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inset = columnInset(width());
    for (QHBoxLayout* row : std::as_const(m_columnRows)) {
        const QMargins margins = row->contentsMargins();
        // Rows already at the right inset are left alone, so a resize that keeps the inset does
        // not invalidate the layouts again.
        if (margins.left() != inset)
            row->setContentsMargins(inset, margins.top(), inset, margins.bottom());
    }
    // Placed for the new page rect now; if the layout later moves the header or avatar, the event
    // filter places the overlays again.
    placeOverlays();
}

void HomePage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A tray never waits off screen for the page to come back.
    setTrayOpen(false, false);
}

bool HomePage::focusNextPrevChild(bool next)
{
    // The open tray holds the keyboard as it holds the pointer: a click beside it only closes it.
    if (m_rules->isOpen())
        return FocusChain::move(m_overlay->tray(), next);
    return QWidget::focusNextPrevChild(next);
}

void HomePage::moveFocusWithTray(bool open, bool focusInTray)
{
    StatusTray* tray = m_overlay->tray();
    // Focus is moved into the tray only when the badge held it at the moment the tray opened.
    if (open && m_badge->hasFocus()) {
        const std::optional<StatusIcon> selected = m_services.state.statusIcon();
        // Prefers the selected icon's button, or the no-icon button when nothing is selected. A
        // missing or hidden choice falls back to the tray's first focusable widget.
        QWidget* choice = selected ? static_cast<QWidget*>(tray->button(*selected)) : tray->noIconButton();
        if (!choice || !choice->isVisible())
            choice = FocusChain::first(tray);
        if (choice)
            choice->setFocus(Qt::OtherFocusReason);
    } else if (!open && focusInTray && m_badge->isVisible()) {
        m_badge->setFocus(Qt::OtherFocusReason);
    }
}

bool HomePage::eventFilter(QObject* watched, QEvent* event)
{
    // Only moves and resizes of the watched header and avatar matter; the event is always passed
    // on, never consumed.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

} // namespace kerplin
