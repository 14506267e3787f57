#pragma once

#include "base/Scheduler.h"
#include "customize/GlimmerbyLook.h"
#include "customize/ShareAnchor.h"
#include "friends/Friend.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace kerplin {

class AppState;
class Clock;
class FriendStore;
class GlimmerbyStage;
class LineText;
class RandomSource;
class RoundedTextButton;
class SquishyPet;
class UserCalendar;
class WrappedText;

// The clocks, sounds and folders the page uses; each left empty takes the system's.
struct GlimmerbyEnvironment
{
    Scheduler* scheduler = nullptr;
    const Clock* clock = nullptr;
    UserCalendar* calendar = nullptr;
    RandomSource* random = nullptr;
    // Plays a pet's press sound (asked only while sound is on); the application passes its
    // squish feedback's, and left empty nothing sounds.
    std::function<void(PetKind)> playSound;
    // Where the share card goes; nothing when there is no such folder.
    std::function<std::optional<QString>()> shareFolder;
    // The decoration catalog the user's worn decoration is found in; none: no decorations.
    QList<Decoration> decorations;
    // The stage's pictures; none: flat colours.
    glimmerby::Backdrops backdrops;
};

// The today's-mate page: both pets on the season's stage (pressing the mate's pet sends a
// squish), the two names, and a button that writes the day's share card and offers it through
// the share anchor. 324 points wide, as tall as its content.
class GlimmerbyView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int pageWidth = 324;
    static constexpr int petScale = 5;
    // How long the share button confirms a copy or a save.
    static constexpr Scheduler::Ms confirmationDuration {1400};

    using Environment = GlimmerbyEnvironment;

    // `anchor` is kept for the page's life; the page anchors it on its share button. Without one,
    // the page makes its own, on the desktop's clipboard, dialog and opener.
    GlimmerbyView(AppState& state, FriendStore& store, Friend mate, ShareAnchor* anchor,
        QWidget* parent = nullptr, Environment environment = {});
    ~GlimmerbyView() override;

    const Friend& mate() const { return m_mate; }
    const GlimmerbyLook& look() const { return m_look; }
    bool isSharing() const { return m_sharing; }

    GlimmerbyStage* stage() const { return m_stage; }
    SquishyPet* myPet() const;
    SquishyPet* matePet() const;
    QAbstractButton* shareButton() const;
    QWidget* backButton() const;
    // The names under the pets, and the line that tells a copy or a save failed.
    QWidget* myNameText() const;
    QWidget* mateNameText() const;
    WrappedText* errorLine() const { return m_error; }
    // What the share button says: its title, or for a moment a confirmation.
    QString shareButtonText() const;

    // Works out the day, the season and the name again and shows them where they changed.
    void refresh();
    // Writes the day's card and, when it was written, offers it from the share button.
    void share();

    QSize sizeHint() const override;

Q_SIGNALS:
    // The back button was pressed.
    void backRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SquishyPet* makePet(PetKind kind, std::optional<Decoration> decoration);
    void makeMyPet();
    void layOut();
    QDate today() const;
    // Brings the page up to date when the day turns, also while nothing else redraws it.
    void watchForTheNextDay();
    void shareEnded(ShareAnchor::Outcome outcome);
    // The share button's title, or for a moment a confirmation in its place; empty for the title.
    void setShareConfirmation(const QString& confirmation);
    void setSharing(bool sharing);

    AppState& m_state;
    FriendStore& m_store;
    Friend m_mate;
    QPointer<ShareAnchor> m_anchor;
    Environment m_env;
    GlimmerbyLook m_look;
    bool m_sharing = false;
    bool m_refreshQueued = false;
    TimerHandle m_nextDay;
    TimerHandle m_confirmationReset;
    PetKind m_myKind;
    std::optional<QString> m_myDecorationID;

    QWidget* m_header;
    LineText* m_date;
    GlimmerbyStage* m_stage;
    LineText* m_myName;
    LineText* m_mateName;
    WrappedText* m_line;
    RoundedTextButton* m_share;
    WrappedText* m_error;
    WrappedText* m_note;
};

} // namespace kerplin
