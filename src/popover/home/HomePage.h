#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "core/AppInfo.h"
#include "model/Decoration.h"
#include "model/PetKind.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace kerplin {

class AppState;
class AuthSession;
class FriendStore;
class FriendsSection;
class GlimmerbyEntry;
class HomeHeader;
class SettingsMenu;
class SettingsMenuButton;
class SettingsRows;
class StatusBadgeButton;
class StatusTrayOverlay;
class StatusTrayRules;

// What the popover shows while the user is signed in and no other page is open: the header
// with the own pet and its status badge, the friends block, today's mate while there is one,
// the settings rows and the settings menu, and over it all the status tray while it is open.
//
// The friends list reaches 8 points beyond the page's text column on both sides (its rows' hover
// ground does). Given the column's width, the page keeps the list's header and rows 8 points in;
// given up to 16 points more, everything else keeps to the middle 324 and the list takes the
// whole width, as designed.
//
// Every setting is bound straight to the application state, which stores each change. Other
// pages open only through the navigation callbacks; the host (the popover root) closes the
// tray on every page change and when the popover closes.
class HomePage final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 18;
    // The status tray's layout frame stands this far below the page's top.
    static constexpr int trayTop = 90;
    // The badge's centre lies this far right and down from the pet's bottom-trailing corner,
    // less half its side.
    static constexpr int badgeOffset = 9;
    static constexpr int linksPadding = 6;
    // The text column's width.
    static constexpr int columnWidth = 324;
    // How far the blocks other than the friends list stand in from the page's edges.
    static int columnInset(int width);

    struct Services
    {
        AppState& state;
        FriendStore& friends;
        AuthSession& auth;
        Clock& clock = Clock::system();
        Scheduler& scheduler = Scheduler::main();
        // Plays the pet's press sound once at the user's volume (the application passes its
        // squish feedback's); by default nothing sounds.
        std::function<void(PetKind)> playSound = {};
        // Opens a web page; by default the desktop's browser.
        std::function<void(const QUrl&)> openURL = {};
        // The build's version; none in a development build.
        std::optional<QString> version = AppInfo::version();
        // The decoration catalog the worn decorations are found in; by default none.
        QList<Decoration> decorations = {};
    };

    explicit HomePage(Services services, QWidget* parent = nullptr);

    bool isTrayOpen() const;
    void setTrayOpen(bool open, bool animated = true);

    HomeHeader* header() const { return m_header; }
    StatusBadgeButton* badgeButton() const { return m_badge; }
    StatusTrayOverlay* trayOverlay() const { return m_overlay; }
    FriendsSection* friendsSection() const { return m_friendsSection; }
    // Today's mate's row, while there is a mate.
    GlimmerbyEntry* mateRow() const { return m_mateRow; }
    SettingsRows* settings() const { return m_settings; }
    SettingsMenuButton* menuButton() const { return m_menuButton; }
    SettingsMenu* menu() const { return m_menu; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void trayOpenChanged(bool open);
    // The pages the home page opens, asked for by the user.
    void profileRequested();
    void customizeRequested();
    void inviteRequested();
    void glimmerbyRequested();
    void friendProfileRequested(const QString& friendID);
    // "포르미 종료" was chosen: the application is asked to end (its quit flushes first).
    void quitRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleApply();
    void apply();
    void applyMate();
    void placeOverlays();
    // Into the tray that opens from the focused badge, and back to the badge when it closes.
    void moveFocusWithTray(bool open, bool focusInTray);

    Services m_services;
    StatusTrayRules* m_rules;
    HomeHeader* m_header;
    FriendsSection* m_friendsSection;
    QWidget* m_mateBox;
    GlimmerbyEntry* m_mateRow = nullptr;
    // What the mate's row was made with.
    PetKind m_mateRowPet = PetKind::choco;
    std::optional<QString> m_mateRowDecoration;
    SettingsRows* m_settings;
    SettingsMenu* m_menu;
    SettingsMenuButton* m_menuButton;
    StatusBadgeButton* m_badge;
    StatusTrayOverlay* m_overlay;
    bool m_applyPending = false;
    QList<QHBoxLayout*> m_columnRows;
};

} // namespace kerplin
