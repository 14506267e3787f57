/*
 * Shows the friends block: a header with the count and invite button, then either a scrolling list
 * of working, resting and hidden friends or an empty card with the hidden section below it. The
 * section keeps its own copies of the store's four published fields, refreshes one on each
 * publish, and calls apply(). apply() rebuilds a FriendsListLook from those copies and the fold
 * flags, pushes texts to the fixed widgets, then runs syncRows() and placeList() in that order.
 * syncRows() keeps one row widget per friend id and placeList() positions them by hand, because
 * the list content has no layout.
 */
#include "FriendsSection.h"

#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "core/Font.h"
#include "core/Palette.h"
#include "friends/FoldToggle.h"
#include "friends/FriendRow.h"
#include "friends/FriendStore.h"
#include "friends/FriendsInviteButton.h"
#include "friends/HiddenFriendRow.h"
#include "friends/ScrollIndicator.h"
#include "friends/SectionTitle.h"
#include "ui/LineText.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

namespace kerplin {

namespace {

// Linear search returning a copy of the first friend with that id, or none. Row callbacks use it
// so a click acts on the friend as held now, and does nothing once the friend has left the list.
std::optional<Friend> findID(const QList<Friend>& list, const QString& id)
{
    for (const Friend& f : list) {
        if (f.id == id)
            return f;
    }
    return std::nullopt;
}

// Opening the hidden section asks for the hidden friends; the store publishes what it gets and
// a failure leaves the section as it is.
QCoro::Task<> loadHiddenFriends(QPointer<FriendStore> store)
{
    // The guarded pointer is checked before the load starts, so a store already destroyed is
    // skipped.
    if (store)
        co_await store->loadHidden();
}

} // namespace

// The copies start from the store's current values, so the first apply() has data before any
// subscription fires.
FriendsSection::FriendsSection(FriendStore& store, Callbacks callbacks, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_callbacks(std::move(callbacks))
    , m_clock(clock)
    , m_friends(store.friends())
    , m_cooling(store.squishCooling())
    , m_hiddenCount(store.hiddenCount())
    , m_hiddenFriends(store.hiddenFriends())
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(bleed, 0, bleed, 0);
    header->setSpacing(headerSpacing);
    header->addWidget(
        new LineText(FriendsListLook::title, Font::mulmaru(), Palette::title(), this), 0, Qt::AlignBottom);
    m_count = new LineText({}, Font::chosunSmall(), Palette::caption(), this);
    header->addWidget(m_count, 0, Qt::AlignBottom);
    header->addStretch(1);
    m_invite = new FriendsInviteButton(this);
    header->addWidget(m_invite, 0, Qt::AlignVCenter);
    connect(m_invite, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onInvite)
            m_callbacks.onInvite();
    });

    // The list's frame; placeList() gives it a fixed height from the look, and it is shown only
    // while the look has a visible friend.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own: Tab goes through its rows, and the list scrolls to the one it reaches.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The thin indicator stands in for the scroll bar, which would take the rows' width.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeList() sizes the content itself, so the scroll area must not stretch it to the
    // viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_scroll->setWidget(m_content);
    // The list stands on the page's own ground (the scroll area fills it in otherwise).
    m_content->setAutoFillBackground(false);
    // The indicator tracks the hidden vertical scroll bar and lives on the scroll area, above the
    // viewport, so it stays put while the rows scroll.
    m_indicator = new ScrollIndicator(m_scroll->verticalScrollBar(), m_scroll);
    // The title and both toggles sit in the content without a layout; placeList() sets their
    // geometry.
    m_workingTitle = new SectionTitle({}, m_content);
    m_restingToggle = new FoldToggle(m_content);
    connect(m_restingToggle, &QAbstractButton::clicked, this, &FriendsSection::toggleResting);
    m_hiddenToggle = new FoldToggle(m_content);
    connect(m_hiddenToggle, &QAbstractButton::clicked, this, &FriendsSection::toggleHidden);

    // Holds the empty card, which setEmptyCard() inserts at the top, and below it m_emptyHidden,
    // which carries the hidden toggle and rows while there is no list.
    m_emptyBox = new QWidget(this);
    auto* empty = new QVBoxLayout(m_emptyBox);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(spacing);
    m_emptyHidden = new QWidget(m_emptyBox);
    empty->addWidget(m_emptyHidden);

    // Only one of the scroll area and the empty box is visible at a time; the stretch keeps both
    // at the top.
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(spacing);
    body->addLayout(header);
    body->addWidget(m_scroll);
    body->addWidget(m_emptyBox);
    body->addStretch(1);

    // Each field is delivered before the store holds it: keep the value given.
    m_store.friends.subscribe(this, [this](const QList<Friend>& friends) {
        m_friends = friends;
        apply();
    });
    m_store.squishCooling.subscribe(this, [this](const QSet<QString>& cooling) {
        m_cooling = cooling;
        apply();
    });
    m_store.hiddenCount.subscribe(this, [this](int count) {
        m_hiddenCount = count;
        // With nobody hidden any more the section folds, so it is folded when one comes back.
        if (count == 0)
            m_hiddenOpen = false;
        apply();
    });
    m_store.hiddenFriends.subscribe(this, [this](const QList<Friend>& hidden) {
        m_hiddenFriends = hidden;
        apply();
    });
    // Closing the popover folds the hidden section, so it opens folded next time; the resting fold
    // is kept.
    NotificationCenter::shared().observe(notifications::popoverDidClose, this, [this](const QVariantMap&) {
        m_hiddenOpen = false;
        apply();
    });
    apply();
}

// Replaces the empty card. The same card again does nothing; the old card is deleted and a null
// card just clears it. Once added, the card's parent is the empty box.
void FriendsSection::setEmptyCard(QWidget* card)
{
    if (card == m_emptyCard)
        return;
    // Deleting a null guarded pointer is a no-op, so the first call and a card destroyed elsewhere
    // are both handled.
    delete m_emptyCard.data();
    m_emptyCard = card;
    if (card) {
        // The cast holds because the empty box's layout is the QVBoxLayout made in the
        // constructor.
        auto* box = static_cast<QVBoxLayout*>(m_emptyBox->layout());
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(bleed, 0, bleed, 0);
        inset->addWidget(card);
        // Index 0 places the card above m_emptyHidden.
        box->insertLayout(0, inset);
        // The inset goes with the card.
        connect(card, &QObject::destroyed, inset, &QObject::deleteLater);
        card->show();
    }
    apply();
}

void FriendsSection::toggleResting()
{
    // Only local state changes; the recomputed look decides whether the resting rows show.
    m_restingOpen = !m_restingOpen;
    apply();
}

void FriendsSection::toggleHidden()
{
    // The section opens at once with whatever hidden friends are held; fresh ones arrive through
    // the hiddenFriends subscription.
    const bool opening = !m_hiddenOpen;
    m_hiddenOpen = opening;
    apply();
    // Only opening loads; several loads may overlap, and each lets the store publish.
    if (opening)
        loadHiddenFriends(&m_store);
}

void FriendsSection::apply()
{
    // Built only from the copies and fold flags, with the clock read once per apply.
    m_look = FriendsListLook::make(
        {m_friends, m_cooling, m_hiddenCount, m_hiddenFriends, m_restingOpen, m_hiddenOpen, m_clock.now()});
    m_count->setText(m_look.countText);
    // The count is never cut: the spacer gives way instead. One more point because the hint
    // rounds the text's fractional width down, and the ellipsis would take the last glyph.
    m_count->setMinimumWidth(m_count->sizeHint().width() + 1);
    // showsList picks between the list with its invite button and the empty box.
    m_invite->setVisible(m_look.showsList);
    m_scroll->setVisible(m_look.showsList);
    m_emptyBox->setVisible(!m_look.showsList);
    m_workingTitle->setText(m_look.workingTitle);
    m_restingToggle->setTitle(m_look.restingTitle);
    m_restingToggle->setOpen(m_look.restingOpen);
    m_hiddenToggle->setTitle(m_look.hiddenTitle);
    m_hiddenToggle->setOpen(m_look.hiddenOpen);
    // Rows must exist before placement: placeList() skips any id with no row.
    syncRows();
    placeList();
}

// Callbacks capture the id, not the look, so they find the friend in m_friends at click time.
// m_rowsMade counts every row ever made and is never lowered here.
FriendRow* FriendsSection::makeRow(const FriendRowLook& look)
{
    const QString id = look.id;
    auto* row = new FriendRow(
        look,
        [this, id] {
            if (const std::optional<Friend> to = findID(m_friends, id))
                m_store.sendSquish(*to);
        },
        [this, id] {
            const std::optional<Friend> opened = findID(m_friends, id);
            if (opened && m_callbacks.onOpenFriend)
                m_callbacks.onOpenFriend(*opened);
        },
        m_content);
    ++m_rowsMade;
    return row;
}

void FriendsSection::syncRows()
{
    // Walks both groups, reusing the row for an id and making the missing ones, then deletes rows
    // whose id is in neither group. Example: working {a, b}, resting {c}, rows held {a, d}: a is
    // updated, b and c are made, d is deleted.
    QSet<QString> listed;
    for (const QList<FriendRowLook>* group : {&m_look.working, &m_look.resting}) {
        for (const FriendRowLook& look : *group) {
            listed.insert(look.id);
            if (FriendRow* row = m_rows.value(look.id))
                row->apply(look);
            else
                m_rows.insert(look.id, makeRow(look));
        }
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (listed.contains(it.key())) {
            ++it;
        } else {
            delete it.value();
            it = m_rows.erase(it);
        }
    }

    // The hidden toggle and rows live in the list while it shows and in m_emptyHidden otherwise.
    // setParent() hides a widget, and placeHidden() shows it again.
    QWidget* container = m_look.showsList ? m_content : m_emptyHidden;
    if (m_hiddenToggle->parentWidget() != container)
        m_hiddenToggle->setParent(container);
    QSet<QString> hidden;
    for (const Friend& shown : m_look.hiddenRows) {
        hidden.insert(shown.id);
        HiddenFriendRow* row = m_hiddenRows.value(shown.id);
        if (row) {
            row->apply(shown);
            if (row->parentWidget() != container)
                row->setParent(container);
            continue;
        }
        // Unhiding looks the friend up in m_hiddenFriends at click time, so a friend already gone
        // is skipped.
        const QString id = shown.id;
        row = new HiddenFriendRow(
            shown,
            [this, id] {
                if (const std::optional<Friend> again = findID(m_hiddenFriends, id))
                    m_store.unhide(*again);
            },
            container);
        m_hiddenRows.insert(id, row);
    }
    for (auto it = m_hiddenRows.begin(); it != m_hiddenRows.end();) {
        if (hidden.contains(it.key())) {
            ++it;
        } else {
            // Later: it may be the row whose pill is being clicked.
            it.value()->hide();
            it.value()->deleteLater();
            it = m_hiddenRows.erase(it);
        }
    }
}

// Places the hidden toggle and then each hidden row below `y`, returning the y below the last one,
// or `y` unchanged when nobody is hidden. Rows still in another container are skipped. Example: y
// 100 with two rows puts the toggle at 100, rows at 124 and 168, and returns 212.
int FriendsSection::placeHidden(QWidget* container, int y, int width)
{
    m_hiddenToggle->setVisible(m_look.showsHidden);
    if (!m_look.showsHidden)
        return y;
    m_hiddenToggle->setGeometry(0, y, width, FriendsListLook::titleHeight);
    y += FriendsListLook::titleHeight;
    for (const Friend& shown : m_look.hiddenRows) {
        HiddenFriendRow* row = m_hiddenRows.value(shown.id);
        if (!row || row->parentWidget() != container)
            continue;
        row->setGeometry(0, y, width, FriendsListLook::rowHeight);
        row->show();
        y += FriendsListLook::rowHeight;
    }
    return y;
}

void FriendsSection::placeList()
{
    const int w = width();
    // The rows leave trailingPadding free on the right, where the indicator sits.
    const int rowWidth = w - trailingPadding;
    if (m_look.showsList) {
        int y = 0;
        m_workingTitle->setGeometry(0, y, rowWidth, FriendsListLook::titleHeight);
        y += FriendsListLook::titleHeight;
        // Shown rows are stacked from `y`; rows of a folded group are hidden and lose their hover
        // look, so a row folded under the pointer does not come back highlighted.
        const auto place = [&](const QList<FriendRowLook>& group, bool shown) {
            for (const FriendRowLook& look : group) {
                FriendRow* row = m_rows.value(look.id);
                // A resize while the look is being applied comes before the rows are made.
                if (!row)
                    continue;
                if (!shown) {
                    row->hide();
                    row->setHovering(false);
                    continue;
                }
                const QRect frame(0, y, rowWidth, FriendsListLook::rowHeight);
                if (row->geometry() != frame)
                    row->setGeometry(frame);
                row->show();
                y += FriendsListLook::rowHeight;
            }
        };
        place(m_look.working, true);
        // The resting toggle exists only while someone rests; with nobody resting the resting
        // group adds no height.
        m_restingToggle->setVisible(!m_look.resting.isEmpty());
        if (!m_look.resting.isEmpty()) {
            m_restingToggle->setGeometry(0, y, rowWidth, FriendsListLook::titleHeight);
            y += FriendsListLook::titleHeight;
        }
        place(m_look.resting, m_look.restingOpen);
        placeHidden(m_content, y, rowWidth);
        // The content height comes from the look, not from the running y, so it matches the frame
        // height the look chose; bottomPadding adds room under the last row.
        m_content->resize(w, m_look.contentHeight + FriendsListLook::bottomPadding);
        m_scroll->setFixedHeight(m_look.frameHeight);
        // One point in from the right edge, inset by half the bottom padding at the top. Example:
        // frame height 200 and padding 8 give a top of 4 and a height of 192.
        m_indicator->setGeometry(w - ScrollIndicator::thickness - 1, FriendsListLook::bottomPadding / 2,
            ScrollIndicator::thickness, m_look.frameHeight - FriendsListLook::bottomPadding);
        m_indicator->setVisible(m_look.showsIndicators);
        // Raised so rows placed or made later do not cover it.
        m_indicator->raise();
    } else {
        // With no list, the hidden block sets its own height from what was placed; the height is 0
        // and the block is hidden when nobody is hidden.
        const int bottom = placeHidden(m_emptyHidden, 0, w);
        m_emptyHidden->setFixedHeight(bottom);
        m_emptyHidden->setVisible(m_look.showsHidden);
    }
}

// Row widths follow the section's width, so every resize lays the list out again.
void FriendsSection::resizeEvent(QResizeEvent*)
{
    placeList();
}

} // namespace kerplin
