#pragma once

#include "model/AuthProvider.h"
#include "model/PetExpression.h"

#include <QString>

#include <array>
#include <optional>

namespace kerplin {

// What the sign-in page shows for the session's pending provider and message: idle (nothing
// pending) or pending (a provider chosen and its browser page open).
struct LoginLook
{
    static inline const QString title = QStringLiteral("포르미");
    static inline const QString tagline = QStringLiteral("책상 위 말랑한 작업 친구");
    static inline const QString description
        = QStringLiteral("로그인하면 친구와 함께 작업하고,\n함께한 날이 쌓여요.");
    static inline const QString privacyLine = QStringLiteral("입력 내용·앱 이름·창 제목은 보내지 않아요");
    static inline const QString quitText = QStringLiteral("포르미 종료");
    static inline const QString cancelText = QStringLiteral("취소");
    static inline const QString pendingText = QStringLiteral("브라우저에서 로그인 중…");
    // A button waiting on another provider's sign-in.
    static constexpr double dimmedOpacity = 0.45;

    struct Button
    {
        QString text;
        // What a screen reader calls it: what it is for, or while its sign-in waits, the text it
        // shows then.
        QString accessibleName;
        // The busy indicator in place of the logo.
        bool showsProgress = false;
        bool enabled = true;
        double opacity = 1.0;

        bool operator==(const Button&) const = default;
    };

    PetExpression petExpression = PetExpression::normal;
    // In provider order.
    std::array<Button, EnumCases<AuthProvider>::all.size()> buttons;
    bool pending = false;
    // The session's message; never while pending, and an empty one is none.
    std::optional<QString> message;
    // What "취소" says besides its name: the waiting it ends.
    QString cancelDescription;

    bool operator==(const LoginLook&) const = default;

    static LoginLook make(std::optional<AuthProvider> pending, const std::optional<QString>& message);

    // "Google", "GitHub".
    static QString displayName(AuthProvider provider);
    // "Google로 계속하기".
    static QString continueText(AuthProvider provider);
    // "Google로 로그인".
    static QString accessibleName(AuthProvider provider);
};

} // namespace kerplin
