#pragma once

#include <QString>

#include <optional>

namespace kerplin {

// What the own invite code's section of the profile page shows at one moment: the code with its
// regenerate and copy buttons, the question before a new code, and the service's answer to the
// last one, from the code, whether a regeneration waits on the service and the section's own
// state.
struct InviteCodeLook
{
    static inline const QString codeLabel = QStringLiteral("내 초대 코드");
    static inline const QString regenerateLabel = QStringLiteral("새 초대 코드 만들기");
    static inline const QString copyText = QStringLiteral("복사");
    static inline const QString copiedText = QStringLiteral("복사했어요");
    static inline const QString confirmQuestion = QStringLiteral("새로 만들면 지금 코드는 더 쓸 수 없어요");
    static inline const QString cancelText = QStringLiteral("취소");
    static inline const QString confirmText = QStringLiteral("새로 만들기");
    static inline const QString regeneratingText = QStringLiteral("만드는 중…");

    // The section's own state, fresh each time the page is built.
    struct State
    {
        bool copied = false;
        bool confirmingRegenerate = false;
        // The service's answer to the last regeneration.
        std::optional<QString> error;
        // A new code this section asked for came.
        bool renewed = false;

        bool operator==(const State&) const = default;
    };

    QString codeText;
    // What the copy button says besides its name: the code it copies ("내 초대 코드 K7PQ2M"),
    // empty while none is known.
    QString codeDescription;
    bool regenerateEnabled = false;
    // What the regenerate button says besides its name: why it failed, or the code it made.
    QString regenerateDescription;
    QString copyButtonText;
    // Takes a press.
    bool copyEnabled = false;
    // Shows "복사했어요" at full strength, taking no press.
    bool copyConfirming = false;
    bool confirmingRegenerate = false;
    QString confirmButtonText;
    bool confirmEnabled = true;
    std::optional<QString> error;

    bool operator==(const InviteCodeLook&) const = default;

    // `inviteCode`: the own code, empty while none is known.
    static InviteCodeLook make(const QString& inviteCode, bool isRegenerating, const State& state);
};

} // namespace kerplin
