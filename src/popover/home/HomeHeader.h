#pragma once

#include "model/Decoration.h"

#include <QList>
#include <QWidget>

namespace kerplin {

class AppState;
class AvatarButton;
class CustomizeLink;
class FriendStore;
class LineText;
class PlainTextButton;

// The top of the home page: the own pet (which opens the own profile), the nickname or the
// button to choose one, the link to the customize page, today's working time, and this week's
// days with friends while there are friends. The status badge lies over the pet's corner; the
// page places it, since it reaches beyond the header.
class HomeHeader final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spacing = 14;
    static constexpr int lineSpacing = 4;
    // Under the name's line, two more: with only the spacing, the customize link's focus ring
    // stands one row short of its clearance from today's time, and one more row lets the ring
    // take its own distance from the link, which leaves the same shortfall below.
    static constexpr int ringRoomUnderNames = 2;
    static constexpr int nameSpacing = 8;
    static inline const QString chooseNicknameTitle = QStringLiteral("닉네임 정하기");

    // The worn decoration is found in `decorations`.
    HomeHeader(
        AppState& state, FriendStore& friends, QList<Decoration> decorations, QWidget* parent = nullptr);

    // Shows what the state and the store hold now.
    void apply();

    AvatarButton* avatar() const { return m_avatar; }
    LineText* nickname() const { return m_nickname; }
    PlainTextButton* chooseNickname() const { return m_chooseNickname; }
    CustomizeLink* customize() const { return m_customize; }
    LineText* today() const { return m_today; }
    LineText* week() const { return m_week; }

Q_SIGNALS:
    // The avatar or "닉네임 정하기" was pressed.
    void profileRequested();
    // The customize link was pressed.
    void customizeRequested();

private:
    AppState& m_state;
    QList<Decoration> m_decorations;
    FriendStore& m_friends;
    AvatarButton* m_avatar;
    LineText* m_nickname;
    PlainTextButton* m_chooseNickname;
    CustomizeLink* m_customize;
    LineText* m_today;
    LineText* m_week;
};

} // namespace kerplin
