#pragma once

#include "base/Scheduler.h"
#include "model/Decoration.h"
#include "popover/myprofile/MyProfileLook.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QLabel;

namespace kerplin {

class ActivitySync;
class AppState;
class BackHeader;
class Clock;
class DayBox;
class FriendStore;
class LineText;
class NicknameField;
class PlainTextButton;
class ProfilePetTile;
class ProfileSync;
class RoundedTextButton;
class SymbolButton;
class UserCalendar;
class WeekSummary;
class WrappedText;

// The popover page of the user's own profile: the pet on its card with the status badge, the
// nickname (edited in place), the pet kind with the way to the customize page, one day's history
// paged back up to six months, this week's totals, and the own invite code with copy and renew.
//
// What it shows comes from the application's stores, redrawn whenever one of them changes; its own
// state (the day shown, the editor, the copy and renew feedback) starts afresh with every page
// built, which the popover does each time the page comes on screen.
class MyProfileView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 22;
    static constexpr int profileSpacing = 12;
    static constexpr int profileTopPadding = 4;
    static constexpr int cardPaddingBelow = 4;
    static constexpr int rowSpacing = 6;
    static constexpr int petLineSpacing = 4;
    static constexpr int weekPadding = 2;
    static constexpr int inviteSpacing = 8;
    static constexpr int buttonSide = 26;
    static constexpr int regenerateSide = 28;
    static constexpr int codePixels = 13;
    static constexpr qreal codeTracking = 1.5;
    static constexpr Scheduler::Ms copiedDuration {1400};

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

    MyProfileView(Services services, std::function<void()> onBack, std::function<void()> onChangePet,
        QWidget* parent = nullptr);

    const MyProfileLook::State& state() const { return m_state; }
    const MyProfileLook& look() const { return m_look; }
    QDate day() const { return m_day; }
    // The start of the current day in the page's calendar.
    QDate today() const;
    QDate oldestDay() const;

    // The page's actions, as its controls run them.
    void startEditing();
    void saveName();
    void move(int days);
    void copyCode();
    void toggleRegenerate();
    void confirmRegenerate();

    BackHeader* header() const { return m_header; }
    ProfilePetTile* petTile() const { return m_tile; }
    LineText* nameText() const { return m_name; }
    LineText* namePrompt() const { return m_namePrompt; }
    SymbolButton* editButton() const { return m_edit; }
    NicknameField* nameField() const { return m_field; }
    SymbolButton* saveButton() const { return m_save; }
    WrappedText* nameError() const { return m_nameError; }
    LineText* petLine() const { return m_petLine; }
    PlainTextButton* changePetButton() const { return m_changePet; }
    DayBox* dayBox() const { return m_dayBox; }
    WeekSummary* week() const { return m_week; }
    QLabel* codeText() const { return m_code; }
    SymbolButton* regenerateButton() const { return m_regenerate; }
    RoundedTextButton* copyButton() const { return m_copy; }
    QWidget* confirmRow() const { return m_confirmRow; }
    PlainTextButton* cancelButton() const { return m_cancel; }
    RoundedTextButton* confirmButton() const { return m_confirm; }
    QLabel* inviteError() const { return m_inviteError; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Redraws once the event loop turns: the stores tell of a change before they hold it.
    void scheduleApply();
    void apply();
    void applyColors();
    // The sync's answers; only those to this page's own requests count.
    void nicknameAnswered(const std::optional<QString>& error);
    void inviteCodeAnswered(const std::optional<QString>& error);
    void loadDayIfNeeded(QDate day);

    Services m_services;
    std::function<void()> m_onBack;
    std::function<void()> m_onChangePet;
    MyProfileLook::State m_state;
    MyProfileLook m_look;
    QDate m_day;
    bool m_applyScheduled = false;
    // A request of this page waits on the sync.
    bool m_askedNickname = false;
    bool m_askedCode = false;
    TimerHandle m_copiedReset;

    BackHeader* m_header;
    ProfilePetTile* m_tile;
    QWidget* m_nameRow;
    LineText* m_name;
    LineText* m_namePrompt;
    SymbolButton* m_edit;
    QWidget* m_editorRow;
    NicknameField* m_field;
    SymbolButton* m_save;
    WrappedText* m_nameError;
    LineText* m_petLine;
    PlainTextButton* m_changePet;
    DayBox* m_dayBox;
    WeekSummary* m_week;
    QWidget* m_divider;
    LineText* m_codeLabel;
    QLabel* m_code;
    SymbolButton* m_regenerate;
    RoundedTextButton* m_copy;
    QWidget* m_confirmRow;
    LineText* m_question;
    PlainTextButton* m_cancel;
    RoundedTextButton* m_confirm;
    QLabel* m_inviteError;
};

} // namespace kerplin
