#pragma once

#include "ui/DynamicColor.h"

#include <QString>

#include <optional>

namespace kerplin {

class DynamicColor;

// What the invite controls show for their state: the copy button with or without its
// confirmation, the enter-code button, and while a code is being entered the field, its
// confirm button and the last join's message.
struct InviteActionsLook
{
    static inline const QString copyText = QStringLiteral("초대 링크 복사");
    static inline const QString copiedText = QStringLiteral("복사했어요");
    static inline const QString enterCodeText = QStringLiteral("초대 코드 입력");
    static inline const QString placeholder = QStringLiteral("친구에게 받은 코드");
    static inline const QString confirmText = QStringLiteral("확인");
    static inline const QString joiningText = QStringLiteral("확인 중…");

    // The controls' own state; each showing of the controls starts from the default.
    struct State
    {
        // The copy button shows its confirmation.
        bool copied = false;
        bool enteringCode = false;
        // The field's text.
        QString code;
        // The last failed join's message.
        std::optional<QString> joinError;
        bool joining = false;

        bool operator==(const State&) const = default;
    };

    // One of the two buttons: its text and colours, and whether a checkmark comes before the text.
    struct Button
    {
        QString text;
        const DynamicColor* textColor = nullptr;
        const DynamicColor* fill = nullptr;
        // None: no border.
        const DynamicColor* border = nullptr;
        bool checkmark = false;

        bool operator==(const Button&) const = default;
    };

    Button copyButton;
    // The confirmation is shown for a while; the button ignores clicks meanwhile.
    bool copyEnabled = true;
    // What the copy button says besides its name: the own code the link carries ("내 초대 코드
    // K7PQ2M"), empty while none is known.
    QString copyDescription;
    Button enterCodeButton;
    bool fieldShown = false;
    QString confirmTitle;
    bool confirmEnabled = false;
    std::optional<QString> message;

    bool operator==(const InviteActionsLook&) const = default;

    // `inviteCode`: the own code, empty while none is known.
    static InviteActionsLook make(const State& state, const QString& inviteCode);
    // Whether the confirm button can send `code`: something other than spaces and tabs in it.
    static bool hasText(const QString& code);
};

} // namespace kerplin
