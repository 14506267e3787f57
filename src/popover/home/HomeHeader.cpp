/*
 * Builds the home page's header from child widgets and refreshes them from the app state and the
 * friend store. The constructor connects the avatar and the choose-nickname button to
 * profileRequested and the link to customizeRequested. It lays the avatar beside a column of text
 * lines and calls apply once. Nothing here subscribes to the state or the store, so apply has to
 * be called again whenever they change. apply sets the pet's look, shows either the nickname or
 * the button to choose one, and rewrites today's and this week's lines.
 */
#include "HomeHeader.h"

#include "AvatarButton.h"
#include "CustomizeLink.h"
#include "core/AppState.h"
#include "core/DecorationCatalog.h"
#include "friends/FriendStore.h"
#include "ui/FocusHandOver.h"
#include "ui/Font.h"
#include "ui/LineText.h"
#include "ui/Palette.h"
#include "ui/PlainTextButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kerplin {

HomeHeader::HomeHeader(AppState& state, FriendStore& friends, QList<Decoration> decorations, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_decorations(std::move(decorations))
    , m_friends(friends)
    , m_avatar(new AvatarButton)
    , m_nickname(new LineText({}, Font::mulmaru(), Palette::title()))
    , m_chooseNickname(new PlainTextButton(chooseNicknameTitle, Font::mulmaru(), Palette::caption()))
    , m_customize(new CustomizeLink)
    , m_today(new LineText({}, Font::chosun(), Palette::subtext()))
    , m_week(new LineText({}, Font::chosunSmall(), Palette::caption()))
{
    m_chooseNickname->setCursor(Qt::PointingHandCursor);
    // Each opens a page; the focus comes back to it with the home page.
    FocusHandOver::setReturnKey(m_avatar, QStringLiteral("profile"));
    FocusHandOver::setReturnKey(m_chooseNickname, QStringLiteral("nickname"));
    FocusHandOver::setReturnKey(m_customize, QStringLiteral("customize"));
    connect(m_avatar, &QAbstractButton::clicked, this, &HomeHeader::profileRequested);
    // The avatar and the choose-nickname button both lead to the same profile request.
    connect(m_chooseNickname, &QAbstractButton::clicked, this, &HomeHeader::profileRequested);
    connect(m_customize, &QAbstractButton::clicked, this, &HomeHeader::customizeRequested);

    // The name may be cut; the link beside it never is.
    auto* names = new QHBoxLayout;
    names->setSpacing(nameSpacing);
    // Bottom alignment keeps the smaller link level with the foot of the larger name.
    names->addWidget(m_nickname, 0, Qt::AlignBottom);
    names->addWidget(m_chooseNickname, 0, Qt::AlignBottom);
    names->addWidget(m_customize, 0, Qt::AlignBottom);
    // The stretch takes the spare width, so the three widgets stay packed to the left.
    names->addStretch(1);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(lineSpacing);
    lines->addLayout(names);
    lines->addSpacing(ringRoomUnderNames);
    lines->addWidget(m_today);
    lines->addWidget(m_week);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_avatar, 0, Qt::AlignVCenter);
    // The column gets all width beyond the 72-pixel avatar and 14-pixel gap: at a width of 324
    // that leaves 324 − 72 − 14 = 238.
    layout->addLayout(lines, 1);
    layout->setAlignment(lines, Qt::AlignVCenter);
    apply();
}

void HomeHeader::apply()
{
    PetSpriteLook look;
    look.kind = m_state.petKind();
    // Away shows a sleepy pet; any other status shows the normal expression.
    look.expression
        = m_state.status() == ActivityStatus::away ? PetExpression::sleepy : PetExpression::normal;
    // The worn decoration is looked up only in the list copied at construction, so a decoration
    // missing from that list is not found here.
    look.decoration = DecorationCatalog::find(m_decorations, m_state.wornDecorationID());
    m_avatar->setLook(look);

    const QString name = m_state.nickname();
    m_nickname->setText(name);
    // Exactly one of the name and the choose-nickname button is visible: an empty nickname shows
    // the button instead.
    m_nickname->setVisible(!name.isEmpty());
    m_chooseNickname->setVisible(name.isEmpty());
    m_customize->setShowsDot(m_state.hasNewDecoration());
    m_today->setText(QStringLiteral("오늘 ") + AppState::format(m_state.day.todaySeconds())
        + QStringLiteral(" 함께했어요"));
    m_week->setText(QStringLiteral("이번 주 친구와 ") + QString::number(m_friends.togetherDaysThisWeek())
        + QStringLiteral("일"));
    // The week line is hidden without friends, but its text is still refreshed, so it is current
    // when the line reappears.
    m_week->setVisible(!m_friends.friends().isEmpty());
}

} // namespace kerplin
