#include "FriendsSection.h"

#include "base/Children.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "friends/FriendStore.h"
#include "friends/views/FoldToggle.h"
#include "friends/views/FriendRow.h"
#include "friends/views/FriendsInviteButton.h"
#include "friends/views/HiddenFriendRow.h"
#include "friends/views/ScrollIndicator.h"
#include "friends/views/SectionTitle.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

#include <utility>

namespace kerplin {

namespace {

// About one frame of a common screen.
constexpr Scheduler::Ms frameInterval {16};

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

    m_emptyBox = new QWidget(this);
    auto* empty = new QVBoxLayout(m_emptyBox);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(spacing);
    m_emptyHidden = new QWidget(m_emptyBox);
    empty->addWidget(m_emptyHidden);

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
        if (count == 0 && !m_departing)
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
    if (card == m_emptyCard)
        return;
    Children::replace(m_emptyCard, card);
    if (card) {
        auto* box = static_cast<QVBoxLayout*>(m_emptyBox->layout());
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(bleed, 0, bleed, 0);
        inset->addWidget(card);
        box->insertLayout(0, inset);
        // The inset goes with the card.
        connect(card, &QObject::destroyed, inset, &QObject::deleteLater);
        card->show();
    }
    apply();
}

void FriendsSection::foldHidden()
{
    m_hiddenOpen = false;
    m_hiddenFold.set(0);
}

void FriendsSection::toggleResting()
{
    m_restingOpen = !m_restingOpen;
    startFold(m_restingFold, m_restingOpen);
    apply();
}

void FriendsSection::toggleHidden()
{
    const bool opening = !m_hiddenOpen;
    m_hiddenOpen = opening;
    startFold(m_hiddenFold, opening);
    apply();
    // Only opening loads; several loads may overlap, and each lets the store publish.
    if (opening)
        loadHiddenFriends(&m_store);
}

void FriendsSection::startFold(AnimatedValue<double>& fold, bool open)
{
    const double target = open ? 1.0 : 0.0;
    // Nobody would see it move.
    if (!isVisible()) {
        fold.set(target);
        return;
    }
    fold.animate(target, AnimationCurve::easeInOut(foldSeconds), m_clock.now());
    if (m_foldFrames.isActive())
        return;
    m_foldFrames = m_scheduler.every(frameInterval, this, [this] {
        const QDateTime now = m_clock.now();
        if (m_restingFold.isMoving(now) || m_hiddenFold.isMoving(now)) {
            placeList();
            return;
        }
        m_foldFrames.cancel();
        // A folded group's rows go now that they are covered.
        apply();
    });
}

double FriendsSection::reveal(const AnimatedValue<double>& fold) const
{
    return std::clamp(fold.at(m_clock.now()), 0.0, 1.0);
}

FriendsListLook::Input FriendsSection::lookInput(bool restingOpen, bool hiddenOpen) const
{
    FriendsListLook::Input input {
        m_friends, m_cooling, m_hiddenCount, m_hiddenFriends, restingOpen, hiddenOpen, m_clock.now()};
    if (m_departing && !findID(input.hiddenFriends, m_departing->shown.id)) {
        input.hiddenFriends.insert(
            std::min(m_departing->index, input.hiddenFriends.size()), m_departing->shown);
        input.hiddenCount = std::max(input.hiddenCount + 1, int(input.hiddenFriends.size()));
    }
    return input;
}

FriendsListLook FriendsSection::layoutLook() const
{
    const QDateTime now = m_clock.now();
    return FriendsListLook::make(
        lookInput(m_restingOpen || m_restingFold.isMoving(now), m_hiddenOpen || m_hiddenFold.isMoving(now)));
}

int FriendsSection::revealedContentHeight() const
{
    if (!m_foldFrames.isActive())
        return m_look.contentHeight;
    const double rows = m_layout.working.size() + reveal(m_restingFold) * m_layout.resting.size()
        + reveal(m_hiddenFold) * m_layout.hiddenRows.size();
    return qRound(
        FriendsListLook::contentHeightFor(0, m_layout.showsHidden) + rows * FriendsListLook::rowHeight);
}

void FriendsSection::apply()
{
    followDeparture();
    m_look = FriendsListLook::make(lookInput(m_restingOpen, m_hiddenOpen));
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

void FriendsSection::followDeparture()
{
    if (m_departing) {
        // Listed, or out of sight: it ends. Back among the hidden is no end: a load of the hidden
        // friends sent before the friend was shown again may answer after it.
        if (findID(m_friends, m_departing->shown.id) || !m_hiddenOpen) {
            m_departing->limit.cancel();
            m_departing.reset();
            if (m_hiddenCount == 0)
                foldHidden();
        }
        return;
    }
    for (qsizetype i = 0; i < m_layout.hiddenRows.size(); ++i) {
        const Friend& shown = m_layout.hiddenRows.at(i);
        HiddenFriendRow* row = m_hiddenRows.value(shown.id);
        if (!row || !FocusHandOver::holds(row) || findID(m_hiddenFriends, shown.id)
            || findID(m_friends, shown.id))
            continue;
        m_departing = Departure {shown, i, {}};
        m_departing->limit = m_scheduler.after(departureLimit, this, [this] {
            m_departing.reset();
            if (m_hiddenCount == 0)
                foldHidden();
            apply();
        });
        return;
    }
}

void FriendsSection::landShownAgain()
{
    HiddenFriendRow* gone = m_leftRow.data();
    const QString id = std::exchange(m_leftID, QString());
    m_leftRow = nullptr;
    if (!gone)
        return;
    if (FocusHandOver::holds(gone)) {
        // The friend's row, or the title of the folded group it is in; the friend not listed after
        // all, the title of the hidden friends it left.
        FriendRow* row = m_rows.value(id);
        const bool landed = FocusHandOver::give(row)
            || (row && !m_look.restingOpen && FocusHandOver::give(m_restingToggle))
            || FocusHandOver::give(m_hiddenToggle) || FocusHandOver::give(m_restingToggle);
        Q_UNUSED(landed);
    }
    gone->hide();
    // A screen reader still asks about the control it leaves as it speaks the new one.
    m_scheduler.after(std::chrono::seconds(1), gone, [gone] { gone->deleteLater(); });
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

    QWidget* container = m_look.showsList ? m_content : m_emptyHidden;
    if (m_hiddenToggle->parentWidget() != container)
        m_hiddenToggle->setParent(container);
    QSet<QString> hidden;
    for (const Friend& shown : m_layout.hiddenRows) {
        hidden.insert(shown.id);
        HiddenFriendRow* row = m_hiddenRows.value(shown.id);
        if (row) {
            row->apply(shown);
            if (row->parentWidget() != container)
                row->setParent(container);
            continue;
        }
        const QString id = shown.id;
        row = new HiddenFriendRow(shown, m_clock, m_scheduler, container);
        connect(row, &HiddenFriendRow::unhideRequested, this, [this, id] {
            if (const std::optional<Friend> again = findID(m_hiddenFriends, id))
                m_store.unhide(*again);
        });
        m_hiddenRows.insert(id, row);
    }
    for (auto it = m_hiddenRows.begin(); it != m_hiddenRows.end();) {
        if (hidden.contains(it.key())) {
            ++it;
        } else {
            HiddenFriendRow* gone = it.value();
            if (FocusHandOver::holds(gone)) {
                // Stays until the focus is on the friend's new place: hidden first, it would
                // hand the focus to whatever follows it.
                m_leftID = it.key();
                m_leftRow = gone;
            } else {
                // Later: it may be the row whose pill is being clicked.
                gone->hide();
                gone->deleteLater();
            }
            it = m_hiddenRows.erase(it);
        }
    }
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
    QList<HiddenFriendRow*> rows;
    for (const Friend& shown : m_layout.hiddenRows) {
        HiddenFriendRow* row = m_hiddenRows.value(shown.id);
        if (row && row->parentWidget() == container)
            rows << row;
    }
    return placeGroup(rows, y, width, reveal(m_hiddenFold));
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
            y = placeGroup(resting, y, rowWidth, reveal(m_restingFold));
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
        const int bottom = placeHidden(m_emptyHidden, 0, w);
        m_emptyHidden->setFixedHeight(bottom);
        m_emptyHidden->setVisible(m_layout.showsHidden);
    }
}

void FriendsSection::resizeEvent(QResizeEvent*)
{
    placeList();
}

} // namespace kerplin
