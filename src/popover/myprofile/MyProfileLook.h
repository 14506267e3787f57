#pragma once

#include "model/ActivityStatus.h"
#include "model/StatusIcon.h"
#include "pet/PetSpriteLook.h"

#include <QString>

#include <optional>

namespace kerplin {

// What the own profile page shows apart from its day box, at one moment: from the stores'
// values and the page's own state. Colours are named by role and resolved when drawn.
struct MyProfileLook
{
    static inline const QString title = QStringLiteral("내 프로필");
    static inline const QString emptyName = QStringLiteral("닉네임을 정해 주세요");
    static inline const QString editLabel = QStringLiteral("닉네임 수정");
    static inline const QString saveLabel = QStringLiteral("닉네임 저장");
    static inline const QString changePetText = QStringLiteral("꾸미기 ›");
    static inline const QString codeLabel = QStringLiteral("내 초대 코드");
    static inline const QString regenerateLabel = QStringLiteral("새 초대 코드 만들기");
    static inline const QString copyText = QStringLiteral("복사");
    static inline const QString copiedText = QStringLiteral("복사했어요");
    static inline const QString confirmQuestion = QStringLiteral("새로 만들면 지금 코드는 더 쓸 수 없어요");
    static inline const QString cancelText = QStringLiteral("취소");
    static inline const QString confirmText = QStringLiteral("새로 만들기");
    static inline const QString regeneratingText = QStringLiteral("만드는 중…");
    static constexpr double savingOpacity = 0.45;

    // The page's own state, fresh each time the page is built.
    struct State
    {
        bool editingName = false;
        std::optional<QString> nameError;
        bool copied = false;
        bool confirmingRegenerate = false;
        std::optional<QString> inviteError;
        // A new code this page asked for came.
        bool renewed = false;

        bool operator==(const State&) const = default;
    };

    // What the page reads of the stores.
    struct Inputs
    {
        QString nickname;
        PetKind petKind = PetKind::choco;
        ActivityStatus status = ActivityStatus::working;
        std::optional<StatusIcon> statusIcon;
        std::optional<Decoration> decoration;
        qint64 weekSeconds = 0;
        bool hasFriends = false;
        int togetherDaysThisWeek = 0;
        QString inviteCode;
        bool isSavingNickname = false;
        bool isRegenerating = false;
    };

    PetSpriteLook pet;
    // Only while working with an icon.
    std::optional<StatusIcon> badge;
    QString badgeAccessibleName;

    bool editingName = false;
    QString nameText;
    // The empty-name prompt, in the caption colour instead of the title colour.
    bool namePrompt = false;
    std::optional<QString> nameError;
    bool fieldEnabled = true;
    bool saveEnabled = true;
    double saveOpacity = 1.0;
    // "초코와 함께 ·".
    QString petLine;

    QString weekTime;
    // "친구와 3일", only with friends.
    std::optional<QString> together;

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
    std::optional<QString> inviteError;

    bool operator==(const MyProfileLook&) const = default;

    static MyProfileLook make(const Inputs& inputs, const State& state);
    static QString petLineText(PetKind kind);
};

} // namespace kerplin
