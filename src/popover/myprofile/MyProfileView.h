#pragma once

#include "base/Scheduler.h"
#include "model/Decoration.h"
#include "popover/myprofile/DeferredApply.h"
#include "popover/myprofile/MyProfileLook.h"

#include <QDate>
#include <QWidget>

namespace kerplin {

class ActivitySync;
class AppState;
class BackHeader;
class Clock;
class DayBox;
class FriendStore;
class InviteCodeSection;
class LineText;
class NicknameEditor;
class PlainTextButton;
class ProfilePetTile;
class ProfileSync;
class UserCalendar;
class WeekSummary;

// The popover page of the user's own profile: the pet on its card with the status badge, the
// nickname (edited in place by its own part), the pet kind with the way to the customize page,
// one day's history paged back up to six months, this week's totals, and the own invite code
// with copy and renew (a part of its own).
//
// What it shows comes from the application's stores, redrawn whenever one of them changes; its own
// state (the day shown, and its parts' editor, copy and renew feedback) starts afresh with every
// page built, which the popover does each time the page comes on screen.
class MyProfileView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 22;
    static constexpr int profileSpacing = 12;
    static constexpr int profileTopPadding = 4;
    static constexpr int cardPaddingBelow = 4;
    static constexpr int petLineSpacing = 4;
    static constexpr int weekPadding = 2;

    // What the page reads and asks of, with the clock, calendar and scheduler it works in.
    struct Services
    {
        AppState& state;
        FriendStore& friends;
        ProfileSync& profile;
        ActivitySync& activity;
        const Clock& clock;
        const UserCalendar& calendar;
        Scheduler& scheduler;
        // The decoration catalog the worn decoration is found in; by default none.
        QList<Decoration> decorations = {};
    };

    explicit MyProfileView(Services services, QWidget* parent = nullptr);

    const MyProfileLook& look() const { return m_look; }
    QDate day() const { return m_day; }
    // The start of the current day in the page's calendar.
    QDate today() const;
    QDate oldestDay() const;

    // Moves the day shown by `days`, between the oldest day and today, and loads it when needed.
    void move(int days);

    BackHeader* header() const { return m_header; }
    ProfilePetTile* petTile() const { return m_tile; }
    NicknameEditor* nickname() const { return m_nickname; }
    LineText* petLine() const { return m_petLine; }
    PlainTextButton* changePetButton() const { return m_changePet; }
    DayBox* dayBox() const { return m_dayBox; }
    WeekSummary* week() const { return m_week; }
    InviteCodeSection* inviteCode() const { return m_inviteCode; }

Q_SIGNALS:
    // The header's back button.
    void backRequested();
    // "꾸미기 ›": the customize page.
    void changePetRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void apply();
    void loadDayIfNeeded(QDate day);

    Services m_services;
    MyProfileLook m_look;
    QDate m_day;
    DeferredApply m_redraw {this, [this] { apply(); }};

    BackHeader* m_header;
    ProfilePetTile* m_tile;
    NicknameEditor* m_nickname;
    LineText* m_petLine;
    PlainTextButton* m_changePet;
    DayBox* m_dayBox;
    WeekSummary* m_week;
    QWidget* m_divider;
    InviteCodeSection* m_inviteCode;
};

} // namespace kerplin
