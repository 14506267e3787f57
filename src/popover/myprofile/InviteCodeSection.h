#pragma once

#include "base/Scheduler.h"
#include "popover/myprofile/DeferredApply.h"
#include "popover/myprofile/InviteCodeLook.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace kerplin {

class FriendStore;
class LineText;
class PlainTextButton;
class ProfileSync;
class RoundedTextButton;
class SymbolButton;

// The own invite code on the profile page: the code, a button that copies it to the clipboard
// (confirmed for a while), one that asks for a new code after a question, and the service's
// answer to the last one under them. It shows the friends store's code, asks the profile's sync
// for a new one, and keeps only its own state, fresh with every page built.
class InviteCodeSection final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 8;
    static constexpr int regenerateSide = 28;
    static constexpr int codePixels = 13;
    static constexpr qreal codeTracking = 1.5;
    static constexpr Scheduler::Ms copiedDuration {1400};

    InviteCodeSection(
        FriendStore& friends, ProfileSync& profile, Scheduler& scheduler, QWidget* parent = nullptr);

    const InviteCodeLook::State& state() const { return m_section; }
    const InviteCodeLook& look() const { return m_look; }

    // The section's actions, as its controls run them.
    void copyCode();
    void toggleRegenerate();
    void confirmRegenerate();

    QLabel* codeText() const { return m_code; }
    SymbolButton* regenerateButton() const { return m_regenerate; }
    RoundedTextButton* copyButton() const { return m_copy; }
    QWidget* confirmRow() const { return m_confirmRow; }
    PlainTextButton* cancelButton() const { return m_cancel; }
    RoundedTextButton* confirmButton() const { return m_confirm; }
    QLabel* error() const { return m_error; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void apply();
    void applyColors();
    void answered(const std::optional<QString>& message);

    FriendStore& m_friends;
    ProfileSync& m_profile;
    Scheduler& m_scheduler;
    InviteCodeLook::State m_section;
    InviteCodeLook m_look;
    DeferredApply m_redraw {this, [this] { apply(); }};
    // A new code this section asked for waits on the service: the answer is this section's.
    bool m_asked = false;
    TimerHandle m_copiedReset;

    LineText* m_label;
    QLabel* m_code;
    SymbolButton* m_regenerate;
    RoundedTextButton* m_copy;
    QWidget* m_confirmRow;
    LineText* m_question;
    PlainTextButton* m_cancel;
    RoundedTextButton* m_confirm;
    QLabel* m_error;
};

} // namespace kerplin
