#include "FriendsSection.h"

#include "base/Children.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "friends/FriendStore.h"
#include "friends/views/EmptyFriendsBox.h"
#include "friends/views/FoldToggle.h"
#include "friends/views/FriendRow.h"
#include "friends/views/FriendsInviteButton.h"
#include "friends/views/HiddenFriendRow.h"
#include "friends/views/HiddenFriendRows.h"
#include "friends/views/ScrollIndicator.h"
#include "friends/views/SectionTitle.h"
#include "friends/views/ShownAgainFocus.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

namespace kerplin {

namespace {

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
    if (store)
        co_await store->loadHidden();
}

} // namespace

FriendsSection::FriendsSection(FriendStore& store, const Clock& clock, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_friends(store.friends())
    , m_cooling(store.squishCooling())
    , m_hiddenCount(store.hiddenCount())
    , m_hiddenFriends(store.hiddenFriends())
    , m_restingFold(new GroupFold(clock, scheduler, this))
    , m_hiddenFold(new GroupFold(clock, scheduler, this))
    , m_hiddenRows(new HiddenFriendRows(clock, scheduler, this))
    , m_shownAgain(new ShownAgainFocus(scheduler, this))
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
    FocusHandOver::setReturnKey(m_invite, QStringLiteral("invite"));
    header->addWidget(m_invite, 0, Qt::AlignVCenter);
    connect(m_invite, &QAbstractButton::clicked, this, &FriendsSection::inviteRequested);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own: Tab goes through its rows, and the list scrolls to the one it reaches.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The thin indicator stands in for the scroll bar, which would take the rows' width.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_scroll->setWidget(m_content);
    // The list stands on the page's own ground (the scroll area fills it in otherwise).
    m_content->setAutoFillBackground(false);
    m_indicator = new ScrollIndicator(m_scroll->verticalScrollBar(), m_scroll);
    m_workingTitle = new SectionTitle({}, m_content);
    m_restingToggle = new FoldToggle(m_content);
    connect(m_restingToggle, &QAbstractButton::clicked, this, &FriendsSection::toggleResting);
    m_hiddenToggle = new FoldToggle(m_content);
    connect(m_hiddenToggle, &QAbstractButton::clicked, this, &FriendsSection::toggleHidden);
    // Where the focus comes back to when the row that opened a page is gone or folded away.
    FocusHandOver::setReturnKey(m_restingToggle, QStringLiteral("friends:resting"));
    FocusHandOver::setReturnKey(m_hiddenToggle, QStringLiteral("friends:hidden"));
    for (GroupFold* fold : {m_restingFold, m_hiddenFold}) {
        connect(fold, &GroupFold::moved, this, &FriendsSection::placeList);
        // A folded group's rows go once they are covered.
        connect(fold, &GroupFold::settled, this, &FriendsSection::apply);
    }
    connect(m_hiddenRows, &HiddenFriendRows::unhideRequested, this, [this](const QString& id) {
        if (const std::optional<Friend> again = findID(m_hiddenFriends, id))
            m_store.unhide(*again);
    });
    connect(m_shownAgain, &ShownAgainFocus::expired, this, [this] {
        if (m_hiddenCount == 0)
            foldHidden();
        apply();
    });

    m_emptyBox = new EmptyFriendsBox(bleed, spacing, this);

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
        // With nobody hidden any more the section folds, so it is folded when one comes back; a
        // friend on their way back to the list keeps it open until they are there.
        if (count == 0 && !m_shownAgain->isDeparting())
            foldHidden();
        apply();
    });
    m_store.hiddenFriends.subscribe(this, [this](const QList<Friend>& hidden) {
        m_hiddenFriends = hidden;
        apply();
    });
    NotificationCenter::shared().observe(notifications::popoverDidClose, this, [this](const QVariantMap&) {
        // Nobody sees it fold.
        foldHidden();
        apply();
    });
    apply();
}

void FriendsSection::setEmptyCard(QWidget* card)
{
    m_emptyBox->setCard(card);
    apply();
}

QWidget* FriendsSection::emptyCard() const
{
    return m_emptyBox->card();
}

QWidget* FriendsSection::emptyCardParent() const
{
    return m_emptyBox;
}

HiddenFriendRow* FriendsSection::hiddenRow(const QString& friendID) const
{
    return m_hiddenRows->row(friendID);
}

void FriendsSection::foldHidden()
{
    m_hiddenFold->setOpen(false, false);
}

void FriendsSection::toggleResting()
{
    startFold(*m_restingFold, !m_restingFold->isOpen());
    apply();
}

void FriendsSection::toggleHidden()
{
    const bool opening = !m_hiddenFold->isOpen();
    startFold(*m_hiddenFold, opening);
    apply();
    // Only opening loads; several loads may overlap, and each lets the store publish.
    if (opening)
        loadHiddenFriends(&m_store);
}

void FriendsSection::startFold(GroupFold& fold, bool open)
{
    // Nobody would see it move.
    fold.setOpen(open, isVisible());
}

FriendsListLook::Input FriendsSection::lookInput(bool restingOpen, bool hiddenOpen) const
{
    FriendsListLook::Input input {
        m_friends, m_cooling, m_hiddenCount, m_hiddenFriends, restingOpen, hiddenOpen, m_clock.now()};
    m_shownAgain->keepIn(input);
    return input;
}

FriendsListLook FriendsSection::layoutLook() const
{
    return FriendsListLook::make(lookInput(m_restingFold->isOpen() || m_restingFold->isMoving(),
        m_hiddenFold->isOpen() || m_hiddenFold->isMoving()));
}

int FriendsSection::revealedContentHeight() const
{
    if (!isFolding())
        return m_look.contentHeight;
    const double rows = m_layout.working.size() + m_restingFold->reveal() * m_layout.resting.size()
        + m_hiddenFold->reveal() * m_layout.hiddenRows.size();
    return qRound(
        FriendsListLook::contentHeightFor(0, m_layout.showsHidden) + rows * FriendsListLook::rowHeight);
}

void FriendsSection::apply()
{
    // A friend shown again from their focused row departs, or arrives.
    if (m_shownAgain->follow(m_layout.hiddenRows, *m_hiddenRows, m_friends, m_hiddenFriends, isHiddenOpen())
        && m_hiddenCount == 0)
        foldHidden();
    m_look = FriendsListLook::make(lookInput(isRestingOpen(), isHiddenOpen()));
    m_layout = layoutLook();
    m_count->setText(m_look.countText);
    // The count is never cut: the spacer gives way instead. One more point because the hint
    // rounds the text's fractional width down, and the ellipsis would take the last glyph.
    m_count->setMinimumWidth(m_count->sizeHint().width() + 1);
    m_workingTitle->setText(m_look.workingTitle);
    m_restingToggle->setTitle(m_look.restingTitle);
    m_restingToggle->setOpen(m_look.restingOpen);
    m_hiddenToggle->setTitle(m_look.hiddenTitle);
    m_hiddenToggle->setOpen(m_look.hiddenOpen);
    syncRows();
    placeList();
    // A first friend replaces the invite card (a code joined in it, a friend who accepted an
    // invite): the keyboard in it goes to the new friend's row.
    if (m_look.showsList)
        FocusHandOver::replace({m_emptyBox}, {m_invite, m_scroll}, firstListed());
    else
        FocusHandOver::replace({m_invite, m_scroll}, {m_emptyBox}, nullptr);
    landShownAgain();
}

QWidget* FriendsSection::firstListed() const
{
    if (!m_look.working.isEmpty())
        return m_rows.value(m_look.working.first().id);
    if (!m_look.resting.isEmpty())
        return m_look.restingOpen ? static_cast<QWidget*>(m_rows.value(m_look.resting.first().id))
                                  : m_restingToggle;
    return m_invite;
}

void FriendsSection::landShownAgain()
{
    const auto [left, id] = m_hiddenRows->takeLeft();
    if (!left)
        return;
    // The friend's row, or the title of the folded group it is in; the friend not listed after
    // all, the hidden friends' title, else the resting one.
    FriendRow* row = m_rows.value(id);
    QList<QWidget*> places {row};
    if (row && !m_look.restingOpen)
        places << m_restingToggle;
    places << m_hiddenToggle << m_restingToggle;
    ShownAgainFocus::land(left, places);
    m_hiddenRows->release(left);
}

void FriendsSection::placeReturns()
{
    // A row names the rows around it, nearest first, for a focus that comes back to it after its
    // friend went (hidden, unfriended), then the hidden friends' title and the invite card that
    // takes the list's place; a resting row, folded away, stands in by its group's title.
    QStringList order;
    for (const QList<FriendRowLook>* group : {&m_look.working, &m_look.resting}) {
        for (const FriendRowLook& look : *group)
            order << look.id;
    }
    const auto key = [](const QString& id) { return QStringLiteral("friend:") + id; };
    for (qsizetype i = 0; i < order.size(); ++i) {
        FriendRow* row = m_rows.value(order.at(i));
        QStringList around;
        for (qsizetype step = 1; step <= 2; ++step) {
            if (i + step < order.size())
                around << key(order.at(i + step));
            if (i - step >= 0)
                around << key(order.at(i - step));
        }
        around << QStringLiteral("friends:hidden") << QStringLiteral("friends:card");
        FocusHandOver::setNeighbours(row, around);
        FocusHandOver::setStandIn(
            row, i >= m_look.working.size() ? QStringLiteral("friends:resting") : QString());
    }
}

FriendRow* FriendsSection::makeRow(const FriendRowLook& look)
{
    const QString id = look.id;
    auto* row = new FriendRow(look, m_clock, m_scheduler, m_content);
    connect(row, &FriendRow::squishRequested, this, [this, id] {
        if (const std::optional<Friend> to = findID(m_friends, id))
            m_store.sendSquish(*to);
    });
    connect(row, &FriendRow::openRequested, this, [this, id] {
        if (const std::optional<Friend> opened = findID(m_friends, id))
            Q_EMIT openFriendRequested(*opened);
    });
    // The friend's profile gives the focus back to the friend's row, in the home page built anew.
    FocusHandOver::setReturnKey(row, QStringLiteral("friend:") + id);
    ++m_rowsMade;
    return row;
}

void FriendsSection::syncRows()
{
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
            Children::remove(it.value());
            it = m_rows.erase(it);
        }
    }
    placeReturns();

    QWidget* container = m_look.showsList ? m_content : m_emptyBox->hiddenArea();
    if (m_hiddenToggle->parentWidget() != container)
        m_hiddenToggle->setParent(container);
    m_hiddenRows->sync(m_layout.hiddenRows, container);
}

namespace {

// Lays a group's rows out from `y` as far as `revealed` (0 ... 1) of the group is uncovered:
// rows wholly below the uncovered part hide, the one it cuts through is clipped. Returns the
// bottom of the uncovered part.
template <typename Row>
int placeGroup(const QList<Row*>& rows, int y, int width, double revealed)
{
    const int bottom = y + qRound(revealed * rows.size() * FriendsListLook::rowHeight);
    for (Row* row : rows) {
        const QRect frame(0, y, width, FriendsListLook::rowHeight);
        y += FriendsListLook::rowHeight;
        const int uncovered = std::min(bottom - frame.top(), frame.height());
        if (uncovered <= 0) {
            row->hide();
            row->clearMask();
            continue;
        }
        if (row->geometry() != frame)
            row->setGeometry(frame);
        if (uncovered < frame.height())
            row->setMask(QRegion(0, 0, width, uncovered));
        else if (!row->mask().isEmpty())
            row->clearMask();
        row->show();
    }
    return bottom;
}

} // namespace

int FriendsSection::placeHidden(QWidget* container, int y, int width)
{
    m_hiddenToggle->setVisible(m_layout.showsHidden);
    if (!m_layout.showsHidden)
        return y;
    m_hiddenToggle->setGeometry(0, y, width, FriendsListLook::titleHeight);
    y += FriendsListLook::titleHeight;
    return placeGroup(m_hiddenRows->rowsOf(m_layout.hiddenRows, container), y, width, m_hiddenFold->reveal());
}

void FriendsSection::placeList()
{
    const int w = width();
    const int rowWidth = w - trailingPadding;
    // A resize while the look is being applied comes before the rows are made.
    const auto rowsOf = [this](const QList<FriendRowLook>& group) {
        QList<FriendRow*> rows;
        for (const FriendRowLook& look : group) {
            if (FriendRow* row = m_rows.value(look.id))
                rows << row;
        }
        return rows;
    };
    if (m_layout.showsList) {
        int y = 0;
        m_workingTitle->setGeometry(0, y, rowWidth, FriendsListLook::titleHeight);
        y += FriendsListLook::titleHeight;
        y = placeGroup(rowsOf(m_layout.working), y, rowWidth, 1.0);
        m_restingToggle->setVisible(!m_layout.resting.isEmpty());
        if (!m_layout.resting.isEmpty()) {
            m_restingToggle->setGeometry(0, y, rowWidth, FriendsListLook::titleHeight);
            y += FriendsListLook::titleHeight;
        }
        const QList<FriendRow*> resting = rowsOf(m_layout.resting);
        if (!m_layout.restingOpen) {
            for (FriendRow* row : resting) {
                row->hide();
                row->clearMask();
                row->setHovering(false);
            }
        } else {
            y = placeGroup(resting, y, rowWidth, m_restingFold->reveal());
        }
        placeHidden(m_content, y, rowWidth);
        const int content = revealedContentHeight();
        const int frame = FriendsListLook::frameHeightFor(content);
        m_content->resize(w, content + FriendsListLook::bottomPadding);
        m_scroll->setFixedHeight(frame);
        m_indicator->setGeometry(w - ScrollIndicator::thickness - 1, FriendsListLook::bottomPadding / 2,
            ScrollIndicator::thickness, frame - FriendsListLook::bottomPadding);
        m_indicator->setVisible(FriendsListLook::showsIndicatorsFor(content));
        m_indicator->raise();
    } else {
        QWidget* area = m_emptyBox->hiddenArea();
        const int bottom = placeHidden(area, 0, w);
        area->setFixedHeight(bottom);
        area->setVisible(m_layout.showsHidden);
    }
}

void FriendsSection::resizeEvent(QResizeEvent*)
{
    placeList();
}

} // namespace kerplin
