#pragma once

#include <QString>

#include <optional>

namespace kerplin {

// What the own nickname shows on the profile page at one moment: the name with its edit button,
// or in its place the editor, from the stored nickname, whether a save waits on the service and
// the editor's own state.
struct NicknameLook
{
    static inline const QString emptyName = QStringLiteral("닉네임을 정해 주세요");
    static inline const QString editLabel = QStringLiteral("닉네임 수정");
    static inline const QString saveLabel = QStringLiteral("닉네임 저장");
    static constexpr double savingOpacity = 0.45;

    // The editor's own state, fresh each time the page is built.
    struct State
    {
        bool editing = false;
        // The service's answer to the last save.
        std::optional<QString> error;

        bool operator==(const State&) const = default;
    };

    bool editing = false;
    QString nameText;
    // The empty-name prompt, in the caption colour instead of the title colour.
    bool namePrompt = false;
    // Only while editing.
    std::optional<QString> error;
    bool fieldEnabled = true;
    bool saveEnabled = true;
    double saveOpacity = 1.0;

    bool operator==(const NicknameLook&) const = default;

    static NicknameLook make(const QString& nickname, bool isSaving, const State& state);
};

} // namespace kerplin
