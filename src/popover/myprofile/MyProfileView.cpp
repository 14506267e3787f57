/*
 * Builds the own profile page from its parts in one column and redraws it from the stores: each
 * watched state value and the friend store schedule a deferred apply(). apply() gathers the store
 * values into a MyProfileLook and hands the tile, pet line, day box and week summary their values.
 * The day shown starts at today and moves only through the day box's arrows, kept between the
 * oldest allowed day and today. Each move redraws at once and then, on the next event-loop turn,
 * asks the activity sync to load that day's records if they are not loaded yet.
 */
#include "MyProfileView.h"

#include "base/Clock.h"
#include "base/UserCalendar.h"
#include "core/ActivitySync.h"
#include "core/AppState.h"
#include "core/DecorationCatalog.h"
#include "core/ProfileSync.h"
#include "friends/FriendStore.h"
#include "friends/views/ProfilePetTile.h"
#include "popover/myprofile/CentredRow.h"
#include "popover/myprofile/DayBox.h"
#include "popover/myprofile/InviteCodeSection.h"
#include "popover/myprofile/MyProfileDays.h"
#include "popover/myprofile/NicknameEditor.h"
#include "popover/myprofile/WeekSummary.h"
#include "ui/BackHeader.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"
#include "ui/StatusBadge.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace kerplin {

MyProfileView::MyProfileView(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_header(new BackHeader(MyProfileLook::title, this))
    , m_tile(new ProfilePetTile(this))
    , m_nickname(new NicknameEditor(services.state, services.profile, this))
    , m_petLine(new LineText({}, Font::chosunSmall(), Palette::caption(), this))
    , m_changePet(
          new PlainTextButton(MyProfileLook::changePetText, Font::chosunSmall(), Palette::subtext(), this))
    , m_dayBox(new DayBox(services.clock, services.calendar, this))
    , m_week(new WeekSummary(this))
    , m_divider(new QWidget(this))
    , m_inviteCode(new InviteCodeSection(services.friends, services.profile, services.scheduler, this))
{
    connect(m_header, &BackHeader::backPressed, this, &MyProfileView::backRequested);
    // Set before the apply() at the end of the constructor, which reads it for the day box.
    m_day = today();
    m_petLine->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_divider->setFixedHeight(1);

    // The badge overhangs the card by 10 below; the gap under the tile counts from the card.
    auto* rows = new QVBoxLayout;
    rows->setSpacing(profileSpacing);
    rows->addWidget(m_nickname);
    rows->addLayout(centredRow({m_petLine, m_changePet}, petLineSpacing));
    auto* profile = new QVBoxLayout;
    profile->setContentsMargins(0, profileTopPadding, 0, 0);
    profile->setSpacing(0);
    profile->addWidget(m_tile, 0, Qt::AlignHCenter);
    // Measured from the card rather than the tile's bottom edge: with an overhang of 10, this
    // gives 4 + 12 - 10 = 6 pixels of spacing under the tile.
    profile->addSpacing(cardPaddingBelow + profileSpacing - ProfilePetTile::overhang);
    profile->addLayout(rows);

    auto* week = new QHBoxLayout;
    week->setContentsMargins(weekPadding, 0, weekPadding, 0);
    week->addWidget(m_week);

    // No margins of its own: the popover frames every page.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_header);
    layout->addLayout(profile);
    layout->addWidget(m_dayBox);
    layout->addLayout(week);
    layout->addWidget(m_divider);
    layout->addWidget(m_inviteCode);

    connect(m_dayBox, &DayBox::moveRequested, this, &MyProfileView::move);
    FocusHandOver::setReturnKey(m_changePet, QStringLiteral("customize"));
    connect(m_changePet, &QAbstractButton::clicked, this, &MyProfileView::changePetRequested);

    // What apply() reads of the state; the current day's box and the week follow today's counts.
    AppState& state = m_services.state;
    // Each of these values, when it changes, schedules the page's deferred apply rather than
    // redrawing at once.
    subscribeEach(
        this, [this] { m_redraw.schedule(); }, state.petKind, state.status, state.statusIcon,
        state.wornDecorationID, state.day.dayKey, state.day.todaySeconds, state.day.todaySlots,
        state.day.recordRevision);
    connect(&m_services.friends, &FriendStore::changed, this, [this] { m_redraw.schedule(); });
    apply();
}

QDate MyProfileView::today() const
{
    // The clock's instant is taken into the user calendar's time zone, so the date turns at
    // midnight in that zone.
    return m_services.clock.now().toTimeZone(m_services.calendar.timeZone()).date();
}

QDate MyProfileView::oldestDay() const
{
    return MyProfileDays::oldestDay(today());
}

void MyProfileView::move(int days)
{
    const QDate now = today();
    // The oldest day is derived from the same `now`, so both bounds of the clamp come from a
    // single reading of the clock.
    m_day = MyProfileDays::move(m_day, days, now, MyProfileDays::oldestDay(now));
    apply();
    // Each move asks about the day it reached, also when several come in one turn.
    QTimer::singleShot(0, this, [this, day = m_day] { loadDayIfNeeded(day); });
}

void MyProfileView::loadDayIfNeeded(QDate day)
{
    ActivitySync& activity = m_services.activity;
    // Returns early while activity is not recorded, for an invalid day, or when that date is
    // already among the loaded days.
    if (!MyProfileDays::dayToLoad(activity.isRecording(), activity.loadedDays(), day))
        return;
    // The loaded records reach the state, which tells the page to redraw.
    QCoro::Task<> running = activity.loadDaysIfNeeded(day.startOfDay(m_services.calendar.timeZone()));
    Q_UNUSED(running);
}

void MyProfileView::apply()
{
    AppState& state = m_services.state;
    FriendStore& friends = m_services.friends;
    MyProfileLook::Inputs inputs;
    inputs.petKind = state.petKind();
    inputs.status = state.status();
    inputs.statusIcon = state.statusIcon();
    // Looked up in the catalog given through Services, which is empty unless the caller supplies
    // one.
    inputs.decoration = DecorationCatalog::find(m_services.decorations, state.wornDecorationID());
    inputs.weekSeconds = state.day.weekSeconds();
    // The look sets its friend-days line only when this is true, so the count is ignored without
    // friends.
    inputs.hasFriends = !friends.friends().isEmpty();
    inputs.togetherDaysThisWeek = friends.togetherDaysThisWeek();
    m_look = MyProfileLook::make(inputs);
    const MyProfileLook& look = m_look;

    m_tile->setPet(look.pet, 1.0);
    StatusBadge* badge = m_tile->badge();
    badge->setIcon(look.badge);
    // Compared first, so an unchanged name is not set again on every redraw.
    if (badge->accessibleName() != look.badgeAccessibleName)
        badge->setAccessibleName(look.badgeAccessibleName);
    badge->setVisible(look.badge.has_value());
    m_petLine->setText(look.petLine);

    const QDate now = today();
    const QDate oldest = MyProfileDays::oldestDay(now);
    // The flags say whether the day can still go back (it is after the oldest day) and forward (it
    // is before today); when today is shown, the second is false.
    m_dayBox->set(m_day, state.day.record(m_day.startOfDay(m_services.calendar.timeZone())), m_day > oldest,
        m_day < now);

    m_week->set(look.weekTime, look.together);
}

void MyProfileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The divider is an empty widget 1 pixel high; the page paints its strip at the divider's
    // geometry, in the divider colour resolved for this widget.
    painter.fillRect(m_divider->geometry(), Palette::divider().current(this));
}

} // namespace kerplin
